#include <iostream>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  return stmk::cli::RunCommandLine(argc, argv, std::cout, std::cerr);
}

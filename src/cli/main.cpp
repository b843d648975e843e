#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "model/FileSystem.h"

int main(int argc, char** argv) {
  // The log's CR LF line ends and the JSON reach the streams byte for byte,
  // and paths with any letters arrive as UTF-8, on every system.
  stmk::UseBinaryStandardStreams();
  std::vector<std::string> arguments = stmk::CommandLineArguments(argc, argv);
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    pointers.push_back(argument.c_str());
  }
  pointers.push_back(nullptr);
  return stmk::cli::RunCommandLine(static_cast<int>(arguments.size()), pointers.data(), std::cout,
                                   std::cerr);
}

#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <string>

namespace stmk::test {

/// This process's id as text, to keep the folders of parallel test runs apart.
inline std::string ProcessIdText() {
#ifdef _WIN32
  return std::to_string(::_getpid());
#else
  return std::to_string(::getpid());
#endif
}

}  // namespace stmk::test

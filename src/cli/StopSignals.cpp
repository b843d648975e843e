#include "cli/StopSignals.h"

#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not <csignal>
#include <unistd.h>
#endif

namespace stmk::cli {

namespace {

volatile std::sig_atomic_t gReceived = 0;

#ifdef _WIN32
// The C runtime delivers Ctrl+C and Ctrl+Break of the console as SIGINT.
using Handler = void (*)(int);
Handler gOldInterrupt = SIG_DFL;
Handler gOldTerminate = SIG_DFL;
#else
struct sigaction gOldInterrupt {};
struct sigaction gOldTerminate {};
#endif

void OnStopSignal(int signal) {
  if (gReceived != 0) {
    std::_Exit(128 + signal);  // the second signal: no more waiting for a poll
  }
  gReceived = signal;
#ifdef _WIN32
  std::signal(signal, OnStopSignal);  // the runtime resets the handler before calling it
#endif
}

}  // namespace

StopSignals::StopSignals() {
  gReceived = 0;
#ifdef _WIN32
  gOldInterrupt = std::signal(SIGINT, OnStopSignal);
  gOldTerminate = std::signal(SIGTERM, OnStopSignal);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &gOldInterrupt);
  sigaction(SIGTERM, &action, &gOldTerminate);
#endif
}

StopSignals::~StopSignals() {
#ifdef _WIN32
  std::signal(SIGINT, gOldInterrupt);
  std::signal(SIGTERM, gOldTerminate);
#else
  sigaction(SIGINT, &gOldInterrupt, nullptr);
  sigaction(SIGTERM, &gOldTerminate, nullptr);
#endif
}

int StopSignals::Received() { return gReceived; }

}  // namespace stmk::cli

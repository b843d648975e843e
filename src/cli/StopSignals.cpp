#include "cli/StopSignals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace stmk::cli {

namespace {

volatile std::sig_atomic_t gReceived = 0;
struct sigaction gOldInterrupt {};
struct sigaction gOldTerminate {};

void OnStopSignal(int signal) {
  if (gReceived != 0) {
    _exit(128 + signal);  // the second signal: no more waiting for a poll
  }
  gReceived = signal;
}

}  // namespace

StopSignals::StopSignals() {
  gReceived = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &gOldInterrupt);
  sigaction(SIGTERM, &action, &gOldTerminate);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &gOldInterrupt, nullptr);
  sigaction(SIGTERM, &gOldTerminate, nullptr);
}

int StopSignals::Received() { return gReceived; }

}  // namespace stmk::cli

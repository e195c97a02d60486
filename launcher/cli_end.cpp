// The end signals of the long-running verbs.
#include "launcher/cli_end.h"

#include <csignal>

#include "shell/session_state.h"

namespace qx::cli {
namespace {

// Set by the signal handler, which may touch nothing else.
volatile std::sig_atomic_t end_requested = 0;

void RequestEnd(int) { end_requested = 1; }

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = RequestEnd;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

bool EndRequested() { return end_requested != 0; }
void ClearEndRequest() { end_requested = 0; }

void EndWatch::OnMeasurement(const Measurement&) {
  if (end_requested || publisher_.state() == BrokerState::Refused) Session().stop_flag = 1;
}

}  // namespace qx::cli

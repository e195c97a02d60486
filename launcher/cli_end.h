// How the long-running verbs (publish, serve) end: SIGTERM and SIGINT ask
// for a clean end, which RUN notices at its next frame (EndWatch) and the
// waits between frames by polling EndRequested().
#pragma once

#include "acquisition/sink.h"
#include "publish/publisher.h"

namespace qx::cli {

// Installs the handlers for SIGTERM and SIGINT.
void CatchEndSignals();
bool EndRequested();
// Forgets a request (a second signal then ends a wait that follows).
void ClearEndRequest();

// Stops RUN (stop_flag) at its next frame once an end was asked for or the
// broker refused the login.
class EndWatch : public MeasurementSink {
 public:
  explicit EndWatch(const Publisher& publisher) : publisher_(publisher) {}
  void OnMeasurement(const Measurement&) override;

 private:
  const Publisher& publisher_;
};

// Sleeps in short steps while `waiting()` holds, at most `seconds`, and not
// past a request to end.
template <typename Waiting>
void WaitWhile(Waiting waiting, double seconds);

}  // namespace qx::cli

#include <chrono>
#include <thread>

template <typename Waiting>
void qx::cli::WaitWhile(Waiting waiting, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (waiting() && !EndRequested() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

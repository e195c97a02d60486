// A program that waits sleeps: the idle waits of event processing, counted
// on the virtual clock, are the due times and nothing more.  A loop that
// polled instead (a pass every millisecond or so) would make over a
// thousand of them per second waited.
#include <cstdint>

#include "platform/clock.h"
#include "platform/ui.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/scenario/scenario.h"

namespace {

std::uint64_t WaitsDuring(const std::function<void()>& run) {
  const std::uint64_t before = qx::clock::idleWaits();
  run();
  return qx::clock::idleWaits() - before;
}

TEST_F(Scenario, TheEventLoopSleepsUntilSomethingIsDue) {
  Boot();
  // Thirty seconds with the window open and nothing to do: the event loop
  // wakes for the one scripted action, which ends it.
  const std::uint64_t waits = WaitsDuring([&] {
    qx::clock::post(31.0, [] { QuitUserInterface(0); });
    RunUserInterface();
  });
  EXPECT_DOUBLE_EQ(Now(), 31.0);
  EXPECT_LE(waits, 2u);
}

// Every operation that waits for a reply, against a sensor that has gone
// silent after start-up: each time-out costs a handful of waits (the jump
// to the deadline, the press and its commit, the screen refreshes), never
// one per millisecond.
TEST_F(Scenario, AnUnansweredRequestIsWaitedForWithoutPolling) {
  struct Case {
    const char* what;
    const char* press;
    double seconds;  // long enough for every time-out of the operation
    const char* first = nullptr;  // what shows the control first
  };
  const Case cases[] = {
      {"GET (PARA0 and PARA1)", "press main 7", 4.0},
      {"SEND", "press main 6", 4.0},
      {"RUN", "press main 4", 4.0},
      {"VIDEO", "press main 5", 4.0},
      {"RESET", "press main 23", 2.0, "set para1 12 1"},
      {"TEACH", "press para2 9", 2.0, "press main 13"},
      {"recorder START", "press rec 19", 3.0, "press main 12"},
      {"calibration step 1", "press calib 2", 2.0, "press main 14"},
      {"TRY TO CONNECT", "press conn 11", 4.0, "press main 46"},
  };
  Boot();
  sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer));
  double t = kBootEnd + 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sensor().clearFrames();
    if (c.first) At(t - 0.5, c.first);
    At(t, c.press);
    const std::uint64_t waits = WaitsDuring([&] { RunUntil(t + c.seconds); });
    EXPECT_FALSE(sensor().frames().empty()) << "the operation sent nothing";
    EXPECT_NE(Session().stop_flag, 0) << "still running";
    EXPECT_LE(waits, 40u);
    t += c.seconds + 0.5;
  }
}

}  // namespace

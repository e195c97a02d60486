// The reply wait: a reply exactly at the time-out is still taken, a later
// one is not; a suspended receive callback sets nothing.
#include <algorithm>

#include "com232/frames.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "session/link_setup.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "tests/scenario/scenario.h"

namespace {

// Answers each write with a 36-byte command reply `delay` seconds later.
class DelayedReply : public qx::com::Backend {
 public:
  // The delay is fixed for the life of this backend; each case in the test builds a new one.
  explicit DelayedReply(double delay) : delay_(delay) {}
  int open(long, int, int, int) override { return 0; }
  void close() override {}
  // Each write schedules one whole 36-byte reply at Timer() + delay_, replacing any reply still
  // pending.
  int write(const std::uint8_t*, int count) override {
    due_ = Timer() + delay_;
    pending_ = 36;
    return count;
  }
  int read(std::uint8_t* out, int max) override {
    // Before the due time nothing is readable, so the reply arrives all at once at due_.
    if (pending_ == 0 || Timer() < due_) return 0;
    int n = std::min(pending_, max);
    std::fill(out, out + n, 0);
    out[1] = 0xAA;
    out[3] = 5;  // a command reply
    pending_ -= n;
    return n;
  }
  // This tells the virtual clock when to wake the port; kNever means no reply is pending.
  double nextArrival() const override { return pending_ ? due_ : qx::clock::kNever; }

 private:
  double delay_;
  double due_ = 0;
  int pending_ = 0;
};

// Sends one command frame on COM 1 and returns the reply flag that WaitRxFull leaves.
std::int32_t SendAndWait() {
  FillTxBuf(5, 0, Sensor().pp.data());
  ComWrt(1, Sensor().szWriteBuf.data(), 36);
  return WaitRxFull();
}

TEST_F(Scenario, ReplyAtTheTimeOutIsTakenALaterOneIsNot) {
  withSensor = false;
  Boot();
  // One clock tick in seconds: the smallest delay past the time-out that the clock can express.
  const double tick = 1.0 / static_cast<double>(qx::clock::kTicksPerSecond);
  struct Case {
    double delay;
    std::int32_t flag;
  };
  // Replies after 0.2 s and after exactly 1.5 s must be taken, and one tick later must not, which
  // pins the time-out at 1.5 s inclusive.
  for (Case c : {Case{0.2, 1}, Case{1.5, 1}, Case{1.5 + tick, 0}}) {
    // Each case installs its own factory; InitRS232 then reopens port 1 through it.
    qx::com::setBackendFactory(1, [c](int) { return std::make_unique<DelayedReply>(c.delay); });
    ASSERT_EQ(InitRS232(1, 1), 0);
    EXPECT_EQ(SendAndWait(), c.flag) << c.delay;
  }
  // Only the last case times out, and it leaves the time-out text in szStatus.
  EXPECT_EQ(Session().szStatus, "Timeout-RS-232...");
}

TEST_F(Scenario, SuspendedCallbackSetsNoFlag) {
  withSensor = false;
  Boot();
  qx::com::setBackendFactory(1, [](int) { return std::make_unique<DelayedReply>(0.01); });
  ASSERT_EQ(InitRS232(1, 1), 0);
  // With the callback suspended, the reply must still land in the input queue while the flags stay
  // at 0.
  SuspendRxCallback(1);
  // The flags are zeroed first, so any write by the callback would show.
  Session().rx_flag = 0;
  Session().graph_flag = 0;
  FillTxBuf(5, 0, Sensor().pp.data());
  ComWrt(1, Sensor().szWriteBuf.data(), 36);
  RunFor(0.5);
  EXPECT_EQ(GetInQLen(1), 36);
  EXPECT_EQ(Session().rx_flag, 0);
  EXPECT_EQ(Session().graph_flag, 0);
  // Reinstalling the callback must pick up the 36 bytes already queued within the next 0.1 s.
  InstallRxCallback(1);
  RunFor(0.1);
  EXPECT_EQ(Session().rx_flag, 1);
}

}  // namespace

// The receive-count callback: when it runs, how often, and what a callback
// that closes or reopens its own port does to the layer.
#include <array>
#include <functional>
#include <vector>

#include "serial_fixture.h"

namespace qx::test {
namespace {

// What the application's receive callback does: read one 36-byte reply,
// drop whatever follows it.
struct Receiver {
  // calls counts the invocations; the last* fields keep the arguments and the clock reading of the
  // latest call, so a test can check them once the passes are over. lastTime starts at -1, which
  // no clock reading in these tests matches.
  int calls = 0;
  int lastPort = 0;
  int lastEvent = 0;
  double lastTime = -1;
  std::vector<std::uint8_t> reply;
  bool flushAfterRead = true;
  std::function<void(int port)> extra;  // runs after the read
};

// The read takes at most 36 bytes and does not wait. With flushAfterRead set, whatever is left is
// dropped: 50 delivered bytes leave 36 in reply and 0 queued. extra runs last, so a close or
// reopen happens after the read.
void onReceive(int port, int eventBits, void* data) {
  auto& r = *static_cast<Receiver*>(data);
  ++r.calls;
  r.lastPort = port;
  r.lastEvent = eventBits;
  r.lastTime = Timer();
  std::array<char, 36> buf{};
  int n = ComRd(port, buf.data(), 36);
  // ComRd can return a negative code, for example once the port is closed; clamping it to 0 leaves
  // reply empty instead of building a bad range.
  r.reply.assign(buf.begin(), buf.begin() + (n > 0 ? n : 0));
  if (r.flushAfterRead) FlushInQ(port);
  if (r.extra) r.extra(port);
}

class ReceiveCallback : public SerialTest {
 protected:
  // rx is passed as the callback data, so every call writes into this fixture's Receiver. The
  // default count of 36 is the size of one reply.
  void install(int notifyCount = 36) {
    ASSERT_EQ(InstallComCallback(kPort, LWRS_RECEIVE, notifyCount, 0x55, onReceive, &rx), 0);
  }
  Receiver rx;
};

TEST_F(ReceiveCallback, FiftyBytesAtOnceGiveOneCallThatReadsTheFirst36) {
  install();
  line->deliver(0.01, counting(50));
  qx::clock::runUntil(0.2);

  EXPECT_EQ(rx.calls, 1);
  EXPECT_EQ(rx.lastPort, kPort);
  EXPECT_EQ(rx.lastEvent, LWRS_RECEIVE);
  EXPECT_EQ(rx.reply, counting(36));
  EXPECT_EQ(GetInQLen(kPort), 0);  // the 14 behind the reply were flushed
}

TEST_F(ReceiveCallback, ArrivalsAreTakenUpOnlyByEventProcessing) {
  install();
  line->deliver(0.01, counting(36));
  // Delay moves the clock past the arrival, but nothing takes the bytes into the queue until an
  // event pass runs.
  Delay(0.05);  // due, but no event pass has run
  EXPECT_EQ(GetInQLen(kPort), 0);
  EXPECT_EQ(rx.calls, 0);

  ProcessSystemEvents();
  EXPECT_EQ(rx.calls, 1);
}

TEST_F(ReceiveCallback, RunsAtTheInstantTheBytesArrive) {
  install();
  line->deliver(1.2345, counting(36));
  while (rx.calls == 0 && Timer() < 3.0) ProcessSystemEvents();
  // The expected time is 1.2345 rounded to whole clock ticks and turned back into seconds. The
  // exact equality therefore compares against the tick the delivery falls on.
  const double arrival = static_cast<double>(qx::clock::toTicks(1.2345)) /
                         static_cast<double>(qx::clock::kTicksPerSecond);
  EXPECT_EQ(rx.lastTime, arrival);
}

TEST_F(ReceiveCallback, RemovedCallbackLeavesQueuedBytesAlone) {
  struct Case {
    const char* name;
    int mask;
    ComCallbackPtr callback;
  };
  for (const Case& c :
       {Case{"mask 0, no callback", 0, nullptr}, Case{"mask 0 with a callback", 0, onReceive},
        Case{"no callback", LWRS_RECEIVE, nullptr}}) {
    SCOPED_TRACE(c.name);
    // Every case first installs the working callback, so what is tested is the replacement in the
    // next line, not a port that never had a callback.
    install();
    ASSERT_EQ(InstallComCallback(kPort, c.mask, 36, 0x55, c.callback, &rx), 0);
    line->deliver(Timer() + 0.01, counting(36));
    qx::clock::runUntil(Timer() + 0.1);
    EXPECT_EQ(rx.calls, 0);
    EXPECT_EQ(GetInQLen(kPort), 36);
    FlushInQ(kPort);
  }
}

TEST_F(ReceiveCallback, WaitsForTheNotifyCount) {
  install();
  line->deliver(0.01, counting(35));
  qx::clock::runUntil(0.5);
  EXPECT_EQ(rx.calls, 0);
  EXPECT_EQ(GetInQLen(kPort), 35);

  // The 36th byte reaches the notify count. reply.back() being 0xEE shows that the single read
  // included it.
  line->deliver(0.6, {0xEE});
  qx::clock::runUntil(0.7);
  EXPECT_EQ(rx.calls, 1);
  EXPECT_EQ(rx.reply.back(), 0xEE);
}

// No flush, 80 bytes: the first pass reads bytes 0–35, the second reads 36–71, and the 8 left are
// below the count of 36, so no third call comes.
TEST_F(ReceiveCallback, CalledAgainOnLaterPassesWhileEnoughRemain) {
  rx.flushAfterRead = false;
  install();
  line->deliver(0.01, counting(80));
  while (GetInQLen(kPort) == 0 && rx.calls == 0) ProcessSystemEvents();
  EXPECT_EQ(rx.calls, 1);  // one call per pass
  ProcessSystemEvents();
  EXPECT_EQ(rx.calls, 2);
  EXPECT_EQ(rx.reply, counting(36, 36));
  qx::clock::runUntil(1.0);
  EXPECT_EQ(rx.calls, 2);  // 8 left: below the notify count
  EXPECT_EQ(GetInQLen(kPort), 8);
}

// A notify count of 1 with a callback that reads nothing leaves the condition true on every pass.
// The 100000-pass bound ends the loop even if the clock stalls.
TEST_F(ReceiveCallback, ACallbackThatConsumesNothingDoesNotStopTheClock) {
  ASSERT_EQ(InstallComCallback(
                kPort, LWRS_RECEIVE, 1, 0, [](int, int, void*) {}, nullptr),
            0);
  line->deliver(0.01, counting(1));
  for (int pass = 0; pass < 100000 && Timer() < 2.0; ++pass) ProcessSystemEvents();
  EXPECT_GE(Timer(), 2.0);  // the clock went on while the byte stayed queued
  EXPECT_EQ(GetInQLen(kPort), 1);
}

TEST_F(ReceiveCallback, CallbackMayCloseOrReopenItsPort) {
  struct Case {
    const char* name;
    std::function<void(int)> action;
    int inQueueAfter;
  };
  const Case cases[] = {
      {"close", [](int port) { CloseCom(port); }, kComPortNotOpen},
      {"reopen", [](int port) { OpenComConfig(port, "", 19200, 0, 8, 1, 4096, 4096); }, 0},
      {"close and reopen twice",
       [](int port) {
         for (int i = 0; i < 2; ++i) {
           CloseCom(port);
           OpenComConfig(port, "", 9600, 0, 8, 1, 4096, 4096);
         }
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After the "close" case the port is left closed, and GetInQLen reports that with a negative
    // code, so the next case reopens it first.
    if (GetInQLen(kPort) < 0) {
      ASSERT_EQ(OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096), 0);
    }
    rx = Receiver{};
    rx.flushAfterRead = false;
    rx.extra = c.action;
    install();
    line->deliver(Timer() + 0.01, counting(100));
    qx::clock::runUntil(Timer() + 0.5);
    EXPECT_EQ(rx.calls, 1);  // a reopened port comes without a callback
    // Of the 100 bytes the single read took 36. A closed port reports kComPortNotOpen, and a
    // reopened one expects 0 instead of the 64 left behind.
    EXPECT_EQ(GetInQLen(kPort), c.inQueueAfter);
    line->pending.clear();
  }
}

}  // namespace
}  // namespace qx::test

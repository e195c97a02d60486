// The virtual sensor behind a COM port, through the platform's serial
// calls on the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "sim/core/line.h"
#include "sim/port/virtual_port.h"

namespace qxsim::test {
namespace {

// Drives a virtual sensor through the platform's serial-port calls with the clock on virtual time,
// so line delays and time-outs are measured on the simulated clock. SetUp attaches the sensor to
// kPort. open opens the port and installs onReceive as the receive callback, and TearDown closes
// the port and clears the backend factories. send encodes a request and writes its 36 bytes, and
// waitReply pumps system events until the callback has run or the time-out has passed. Received
// holds the call count, the virtual time of the first call and the frame read last.
constexpr int kPort = 3;

struct Received {
  int calls = 0;
  double at = -1.0;
  std::array<char, 36> frame{};
};

// Called as installed in open. It records the time of the first call only, reads 36 bytes into
// frame and empties the input queue, so leftovers do not join the next frame.
void onReceive(int port, int /*events*/, void* data) {
  auto* r = static_cast<Received*>(data);
  if (r->calls++ == 0) r->at = Timer();
  ComRd(port, r->frame.data(), 36);
  FlushInQ(port);
}

class VirtualPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With virtual time on, Timer reads the simulated clock that every timing below is checked
    // against.
    qx::clock::useVirtualTime(true);
    sensor = attachVirtualSensor(kPort);
  }
  void TearDown() override {
    CloseCom(kPort);
    // Clears the registered backend factories so the next test attaches its own sensor.
    qx::com::clearBackendFactories();
  }

  int open(long baud) {
    // Returns 0 on success, and only then installs the callback for every 36 received bytes.
    const int rc = OpenComConfig(kPort, "", baud, 0, 8, 1, 4096, 4096);
    if (rc == 0) InstallComCallback(kPort, LWRS_RECEIVE, 36, 0x55, onReceive, &received);
    return rc;
  }
  int send(std::uint16_t command, std::uint16_t argument = 0) {
    const FrameBytes frame = encodeRequest(Request{command, argument, {}});
    // Returns the number of bytes written, 36 for a whole frame.
    return ComWrt(kPort, reinterpret_cast<const char*>(frame.data()), 36);
  }
  // Polls like the product's reply wait: until a callback or the time-out.
  void waitReply(double timeout = 1.5) {
    const double t0 = Timer();
    while (received.calls == 0 && Timer() - t0 <= timeout) ProcessSystemEvents();
  }

  std::shared_ptr<Sensor> sensor;
  Received received;
};

TEST_F(VirtualPortTest, EchoArrivesWhenTheLastByteHasCrossedTheLine) {
  ASSERT_EQ(open(19200), 0);
  const double t0 = Timer();
  ASSERT_EQ(send(5), 36);
  waitReply();
  ASSERT_EQ(received.calls, 1);
  // Byte 3 of the reply echoes the command that was sent.
  EXPECT_EQ(static_cast<std::uint8_t>(received.frame[1]), 0xAA);
  EXPECT_EQ(received.frame[3], 5);
  // 36 bytes each way at 19200 baud and 1 ms processing; never early.
  const double due = t0 + 72 * byteTime(19200) + 0.001;
  // The reply may not come before both frames have crossed the line plus the processing time, and
  // it must come within 1 ms after that.
  EXPECT_GE(received.at, due - 1e-6);
  EXPECT_LT(received.at, due + 0.001);
  EXPECT_EQ(sensor->frames().size(), 1u);
}

TEST_F(VirtualPortTest, FasterLineAnswersSooner) {
  // Baud code 4 is stored in the sensor before the port opens at 115200, and the round trip then
  // takes under 8 ms.
  sensor->memory().setBaudCode(4);
  ASSERT_EQ(open(115200), 0);
  const double t0 = Timer();
  send(5);
  waitReply();
  ASSERT_EQ(received.calls, 1);
  EXPECT_LT(received.at - t0, 0.008);
}

TEST_F(VirtualPortTest, WrongBaudRateTimesOut) {
  // 9600 differs from the rate the sensor answers on elsewhere, so no reply comes and the full 1.5
  // s passes on the virtual clock.
  ASSERT_EQ(open(9600), 0);
  send(5);
  waitReply();
  EXPECT_EQ(received.calls, 0);
  EXPECT_GT(Timer(), 1.5);
  EXPECT_TRUE(sensor->frames().empty());
}

TEST_F(VirtualPortTest, NoAnswerFaultTimesOutOnTheVirtualClock) {
  ASSERT_EQ(open(19200), 0);
  // While NoAnswer is set the request gets no reply; after clearFaults the same request is echoed.
  sensor->setFault(makeFault(FaultKind::NoAnswer));
  send(10);
  waitReply();
  EXPECT_EQ(received.calls, 0);
  sensor->clearFaults();
  send(10);
  waitReply();
  EXPECT_EQ(received.calls, 1);
  EXPECT_EQ(received.frame[3], 10);
}

TEST_F(VirtualPortTest, PulledCableMakesThePortVanishUntilPluggedBack) {
  sensor->setFault(makeFault(FaultKind::CablePulled));
  // With the cable pulled the port cannot even be opened, and the call returns kComCannotOpen.
  EXPECT_EQ(open(19200), kComCannotOpen);
  sensor->clearFault(FaultKind::CablePulled);
  ASSERT_EQ(open(19200), 0);

  // Pulled while open: nothing gets through either way.
  sensor->setFault(makeFault(FaultKind::CablePulled));
  send(5);
  waitReply();
  EXPECT_EQ(received.calls, 0);
  EXPECT_TRUE(sensor->frames().empty());

  // The backend itself reports the failure.
  auto backend = std::make_unique<VirtualPort>(sensor);
  std::array<std::uint8_t, 4> bytes{};
  EXPECT_LT(backend->open(19200, 0, 8, 1), 0);
  sensor->clearFault(FaultKind::CablePulled);
  ASSERT_EQ(backend->open(19200, 0, 8, 1), 0);
  sensor->setFault(makeFault(FaultKind::CablePulled));
  EXPECT_LT(backend->write(bytes.data(), 4), 0);
  EXPECT_LT(backend->read(bytes.data(), 4), 0);
}

TEST_F(VirtualPortTest, BaudRateChangeThenReopenAtTheNewRate) {
  ASSERT_EQ(open(19200), 0);
  // Command 190 with argument 2 is answered at 19200; afterwards a port reopened at 38400 gets the
  // answer.
  send(190, 2);
  waitReply();
  ASSERT_EQ(received.calls, 1);
  // Resetting received lets the second exchange count from zero.
  received = {};
  ASSERT_EQ(open(38400), 0);
  send(5);
  waitReply();
  EXPECT_EQ(received.calls, 1);
}

TEST_F(VirtualPortTest, UnaskedFramesWakeTheVirtualClock) {
  ASSERT_EQ(open(19200), 0);
  // RAM parameter set 1 is copied, its RS232 mode field is set to 1, and the copy is written back;
  // this makes the sensor send frames unasked.
  ParamSet p1 = sensor->memory().para(Store::Ram, 1);
  p1[para1::kRs232Mode] = 1;
  sensor->memory().para(Store::Ram, 1) = p1;
  // A trigger at 5 s of virtual time yields a frame with byte 3 equal to 18, arriving 1 ms plus
  // one frame's line time later. The 10 s wait covers it.
  sensor->triggerIn0(5.0);
  waitReply(10.0);
  ASSERT_EQ(received.calls, 1);
  EXPECT_EQ(received.frame[3], 18);
  EXPECT_NEAR(received.at, 5.0 + 0.001 + 36 * byteTime(19200), 0.001);
}

TEST_F(VirtualPortTest, ReopeningDropsWhatCameWhileClosed) {
  ASSERT_EQ(open(19200), 0);
  send(7);  // 72 bytes of text on the way
  CloseCom(kPort);
  // Half a second passes with the port closed, so the sensor's reply arrives while the port is
  // shut.
  Delay(0.5);
  ASSERT_EQ(open(19200), 0);
  // Removing the callback leaves any received bytes in the queue, where GetInQLen must find none.
  InstallComCallback(kPort, 0, 36, 0x55, nullptr, nullptr);
  for (int i = 0; i < 100; ++i) ProcessSystemEvents();
  EXPECT_EQ(GetInQLen(kPort), 0);
}

TEST_F(VirtualPortTest, DemoSensorAnswersOnAnyPort) {
  // The demo sensor answers on port 200 without being attached to that port number.
  auto demo = attachDemoSensor("QX-12");
  ASSERT_TRUE(demo);
  ASSERT_EQ(OpenComConfig(200, "", 19200, 0, 8, 1, 4096, 4096), 0);
  InstallComCallback(200, LWRS_RECEIVE, 36, 0x55, onReceive, &received);
  const FrameBytes frame = encodeRequest(Request{10, 0, {}});
  ComWrt(200, reinterpret_cast<const char*>(frame.data()), 36);
  waitReply();
  CloseCom(200);
  ASSERT_EQ(received.calls, 1);
  EXPECT_EQ(received.frame[5], 3) << "ccdtype of the QX-12";
  EXPECT_EQ(demo->frames().size(), 1u);
}

TEST(DemoConfig, SweepsAndTriggers) {
  // demoConfig gives the QX-50 set-up with ccdtype 102, a positive IN0 period and a moving object;
  // an unknown name yields nothing.
  const auto config = demoConfig("QX-50");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->model.ccdtype, 102);
  EXPECT_GT(config->in0Period, 0.0);
  Sensor sensor(*config);
  EXPECT_NE(sensor.preview(0.0).mvalue, sensor.preview(1.5).mvalue) << "the object moves";
  EXPECT_FALSE(demoConfig("nonsense"));
}

}  // namespace
}  // namespace qxsim::test

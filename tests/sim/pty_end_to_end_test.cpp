// qx-sensor-sim on a real pseudo-terminal, reached through the product's
// own serial calls (COM port mapped with QX_COM<n>).  Real clock: every
// wait is bounded.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/rs232.h"
#include "sim/core/wire.h"
#include "tests/support/sensor_process.h"

namespace qxsim::test {
namespace {

constexpr int kPort = 9;
// kLimit bounds every wait in these tests because they run on the real clock.
constexpr double kLimit = 5.0;  // seconds for anything to happen

class PtyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::clock::useVirtualTime(false);
    // The link and control paths contain the process id, so runs at the same time use different
    // files.
    link = "/tmp/qx-sensor-sim-test-" + std::to_string(::getpid());
    control = link + ".control";
    SensorOptions options;
    options.model = "QX-50";
    options.more = {"--control", control};
    // Each fault from faults() becomes its own "--fault" argument pair, which lets a subclass
    // start the sensor with faults.
    for (const auto& fault : faults()) options.more.insert(options.more.end(), {"--fault", fault});
    ASSERT_TRUE(sensor.Start(link, options));
    // QX_COM9 is set only after the link exists, because openPort finds the device through it.
    ASSERT_TRUE(sensor.WaitForLink(true, kLimit)) << "the link did not appear";
    ::setenv(("QX_COM" + std::to_string(kPort)).c_str(), link.c_str(), 1);
  }
  // The port is closed before the sensor stops. The checks then require that stopping removed both
  // the link and the control pipe.
  void TearDown() override {
    CloseCom(kPort);
    sensor.Stop();
    EXPECT_FALSE(sensor.LinkExists()) << "the link was left behind";
    EXPECT_NE(::access(control.c_str(), F_OK), 0) << "the control pipe was left behind";
  }

  // One line to the sensor's control pipe.
  void tell(const std::string& command) {
    // Opening a FIFO for writing with O_NONBLOCK fails instead of blocking when no reader has it
    // open, so a sensor that is not listening fails the ASSERT.
    const int fd = ::open(control.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string line = command + "\n";
    EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(fd);
    Delay(0.05);  // the sensor wakes for the pipe at once
  }

  // --fault arguments of the sensor.
  virtual std::vector<std::string> faults() const { return {}; }

  int openPort() { return OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096); }

  // Sends one request and collects `count` bytes, or what came within the limit.
  std::vector<std::uint8_t> exchange(std::uint16_t command, std::size_t count) {
    return exchange(Request{command, 0, {}}, count, kLimit);
  }
  // The queue is flushed first so that leftovers from an earlier reply are not read as this one.
  // Passes run until count bytes are queued or limit seconds have passed. A short or failed read
  // shrinks the result, down to empty.
  std::vector<std::uint8_t> exchange(const Request& request, std::size_t count, double limit) {
    const FrameBytes frame = encodeRequest(request);
    FlushInQ(kPort);
    EXPECT_EQ(ComWrt(kPort, reinterpret_cast<const char*>(frame.data()), 36), 36);
    const double t0 = Timer();
    while (GetInQLen(kPort) < static_cast<int>(count) && Timer() - t0 < limit) ProcessSystemEvents();
    std::vector<std::uint8_t> out(count);
    const int got = ComRd(kPort, reinterpret_cast<char*>(out.data()), static_cast<int>(count));
    out.resize(static_cast<std::size_t>(std::max(got, 0)));
    return out;
  }

  std::string link;
  std::string control;
  SensorProcess sensor;
};

TEST_F(PtyEndToEnd, EchoAndHardwareInformationOverATty) {
  ASSERT_EQ(openPort(), 0);
  const auto echo = exchange(5, 36);
  ASSERT_EQ(echo.size(), 36u);
  EXPECT_EQ(getWord(&echo[0]), kReplySync);
  EXPECT_EQ(getWord(&echo[2]), 5);

  const auto hardware = exchange(10, 36);
  ASSERT_EQ(hardware.size(), 36u);
  EXPECT_EQ(getWord(&hardware[2]), 10);
  EXPECT_EQ(getWord(&hardware[4]), 102) << "ccdtype of the QX-50";

  // Command 7 is expected to give 72 bytes, beginning with the model text.
  const auto text = exchange(7, 72);
  ASSERT_EQ(text.size(), 72u);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 11), "M-OPT-QX-50");
}

TEST_F(PtyEndToEnd, PulledCableRemovesTheLinkAndPluggingRestoresIt) {
  sensor.PullCable();
  ASSERT_TRUE(sensor.WaitForLink(false, kLimit));
  // With the link gone, opening the port has to fail with a negative code.
  EXPECT_LT(openPort(), 0);
  sensor.PlugCable();
  ASSERT_TRUE(sensor.WaitForLink(true, kLimit));
  ASSERT_EQ(openPort(), 0);
  EXPECT_EQ(exchange(5, 36).size(), 36u);
}

TEST_F(PtyEndToEnd, FaultsSwitchedThroughTheControlPipeWhileServing) {
  ASSERT_EQ(openPort(), 0);
  ASSERT_EQ(exchange(5, 36).size(), 36u);
  struct Case {
    const char* command;
    std::size_t bytes;  // of the echo reply that arrive
  };
  // The cases run in order against one serving sensor. The 25 bytes expected after extra-bytes=5
  // follow short-frame=20 with no clear in between.
  const Case cases[] = {
      {"fault no-answer", 0},   {"clear no-answer", 36}, {"fault short-frame=20", 20},
      {"fault extra-bytes=5", 25}, {"clear all", 36},   {"baud 3", 0},
      {"baud 1", 36},           {"no such command", 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    tell(c.command);
    FlushInQ(kPort);
    const FrameBytes frame = encodeRequest(Request{5, 0, {}});
    ASSERT_EQ(ComWrt(kPort, reinterpret_cast<const char*>(frame.data()), 36), 36);
    // What arrives: the expected bytes, and nothing more for a short while.
    const double t0 = Timer();
    // settled stays at kLimit until c.bytes have arrived. After that the loop runs 0.05 s more to
    // catch surplus bytes. The whole look is capped at 0.3 s, so the zero-byte cases wait the full
    // 0.3 s.
    double settled = kLimit;
    while (Timer() - t0 < std::min(settled, 0.3)) {
      ProcessSystemEvents();
      if (settled == kLimit && c.bytes > 0 && GetInQLen(kPort) >= static_cast<int>(c.bytes))
        settled = Timer() - t0 + 0.05;
    }
    EXPECT_EQ(GetInQLen(kPort), static_cast<int>(c.bytes));
  }
  // Pulling and plugging through the control pipe must remove and restore the link just as
  // PullCable and PlugCable do.
  tell("pull");
  ASSERT_TRUE(sensor.WaitForLink(false, kLimit));
  tell("plug");
  ASSERT_TRUE(sensor.WaitForLink(true, kLimit));
  ASSERT_EQ(openPort(), 0);
  EXPECT_EQ(exchange(5, 36).size(), 36u);
}

class PtyXFlashFaults : public PtyEndToEnd {
 protected:
  std::vector<std::string> faults() const override {
    return {"missing-write=1024", "missing-write=1800"};  // page 4 start 0, page 7 start 8
  }
};

TEST_F(PtyXFlashFaults, ChosenWriteFramesGoUnansweredOverATty) {
  ASSERT_EQ(openPort(), 0);
  EXPECT_EQ(exchange(101, 36).size(), 36u) << "the clear is answered";
  // Command 102 carries the start in its argument and the page in payload word 0.
  const auto write = [&](std::uint16_t page, std::uint16_t start, double limit) {
    Payload p{};
    p[0] = page;
    return exchange(Request{102, start, p}, 36, limit);
  };
  // Page 4 at start 8 is not one of the faulted writes, so it is answered. Reply words at offsets
  // 6 and 8 echo the start and the page.
  const auto answered = write(4, 8, kLimit);
  ASSERT_EQ(answered.size(), 36u);
  EXPECT_EQ(getWord(&answered[6]), 8) << "start echo";
  EXPECT_EQ(getWord(&answered[8]), 4) << "page echo";
  // The sensor never answers these; a short look is enough.
  EXPECT_TRUE(write(4, 0, 0.3).empty());
  EXPECT_TRUE(write(7, 8, 0.3).empty());
  // Page 7 at start 16 is answered: only the exact page and start pairs named by the faults go
  // unanswered.
  EXPECT_EQ(write(7, 16, kLimit).size(), 36u);
}

}  // namespace
}  // namespace qxsim::test

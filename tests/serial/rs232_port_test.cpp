// Port numbers, parameters, opening and closing, and the device rule.
#include <cstdlib>
#include <functional>
#include <string>

#include "serial_fixture.h"

namespace qx::test {
namespace {

// Adds a counter that a receive callback can raise through its data pointer.
class PortCalls : public SerialTest {
 protected:
  int calls = 0;
};

// Every call that takes a port number, with harmless other arguments.
const std::pair<const char*, std::function<int(int)>> kCalls[] = {
    {"OpenComConfig", [](int p) { return OpenComConfig(p, "", 19200, 0, 8, 1, 4096, 4096); }},
    {"CloseCom", [](int p) { return CloseCom(p); }},
    {"SetComTime", [](int p) { return SetComTime(p, 1.5); }},
    {"SetCTSMode", [](int p) { return SetCTSMode(p, 0); }},
    {"FlushInQ", [](int p) { return FlushInQ(p); }},
    {"FlushOutQ", [](int p) { return FlushOutQ(p); }},
    {"ComWrt", [](int p) { return ComWrt(p, "abc", 3); }},
    {"ComRd",
     [](int p) {
       // The four-byte buffer matches the read count, so a valid port could not overrun it.
       char b[4];
       return ComRd(p, b, 4);
     }},
    {"GetInQLen", [](int p) { return GetInQLen(p); }},
    {"InstallComCallback",
     [](int p) {
       return InstallComCallback(
           p, LWRS_RECEIVE, 36, 0x55, [](int, int, void*) {}, nullptr);
     }},
};

// Each call is tried with each port outside 1 to 255, negative ones included.
TEST_F(PortCalls, PortNumbersOutside1To255AreInvalid) {
  for (int port : {0, -1, 256, 1000}) {
    for (const auto& [name, call] : kCalls) {
      SCOPED_TRACE(std::string(name) + " on port " + std::to_string(port));
      EXPECT_EQ(call(port), kComInvalidPort);
    }
  }
}

TEST_F(PortCalls, CallsOnAPortNotOpenSayNotOpen) {
  for (const auto& [name, call] : kCalls) {
    // Opening is skipped here, because it would open the port instead of reporting that it is not
    // open.
    if (std::string(name) == "OpenComConfig") continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(call(kPort + 1), kComPortNotOpen);
  }
  // The second close shows that CloseCom leaves kPort in the not-open state.
  ASSERT_EQ(CloseCom(kPort), 0);
  EXPECT_EQ(CloseCom(kPort), kComPortNotOpen);
}

TEST_F(PortCalls, BadParametersAreRefused) {
  const std::pair<const char*, std::function<int()>> cases[] = {
      {"baud 0", [] { return OpenComConfig(kPort, "", 0, 0, 8, 1, 4096, 4096); }},
      {"parity 5", [] { return OpenComConfig(kPort, "", 19200, 5, 8, 1, 4096, 4096); }},
      {"9 data bits", [] { return OpenComConfig(kPort, "", 19200, 0, 9, 1, 4096, 4096); }},
      {"3 stop bits", [] { return OpenComConfig(kPort, "", 19200, 0, 8, 3, 4096, 4096); }},
      {"negative time-out", [] { return SetComTime(kPort, -1.0); }},
      {"hardware handshake", [] { return SetCTSMode(kPort, 1); }},
      {"negative write count", [] { return ComWrt(kPort, "x", -1); }},
      {"null read buffer", [] { return ComRd(kPort, nullptr, 36); }},
      {"notify count 0",
       [] {
         return InstallComCallback(
             kPort, LWRS_RECEIVE, 0, 0, [](int, int, void*) {}, nullptr);
       }},
      {"notify count above the queue",
       [] {
         return InstallComCallback(
             kPort, LWRS_RECEIVE, 4097, 0, [](int, int, void*) {}, nullptr);
       }},
      {"unsupported event",
       [] {
         return InstallComCallback(
             kPort, 0x0001, 36, 0, [](int, int, void*) {}, nullptr);
       }},
  };
  // Each bad argument must be refused on an open port, not reported as a port problem.
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    // A negative queue length means an earlier case left the port closed: a refused OpenComConfig
    // can close it, since opening closes the old port first. So it is reopened here.
    if (GetInQLen(kPort) < 0) {
      ASSERT_EQ(OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096), 0);
    }
    EXPECT_EQ(call(), kComInvalidParameter);
  }
}

TEST_F(PortCalls, ReopeningClosesFirstAndStartsClean) {
  // The callback counts and then empties the queue, so the input queue is empty when the port is
  // reopened.
  auto countAndFlush = [](int port, int, void* d) {
    ++*static_cast<int*>(d);
    FlushInQ(port);
  };
  InstallComCallback(kPort, LWRS_RECEIVE, 1, 0, countAndFlush, &calls);
  // Ten bytes at 0.01 s with a notify count of 1 give exactly one call, because the callback
  // flushes them all.
  line->deliver(0.01, counting(10));
  qx::clock::runUntil(0.02);
  ASSERT_EQ(calls, 1);

  // Reopening the open port must close the old line once and open it again.
  ASSERT_EQ(OpenComConfig(kPort, "", 9600, 0, 8, 1, 4096, 4096), 0);
  EXPECT_EQ(line->closes, 1);
  EXPECT_EQ(line->opens, 2);
  line->deliver(0.05, counting(10));
  qx::clock::runUntil(0.1);
  EXPECT_EQ(calls, 1);  // the callback went with the old port
  // With no callback any more, all ten new bytes stay in the queue.
  EXPECT_EQ(GetInQLen(kPort), 10);
}

TEST_F(PortCalls, AFailedOpenLeavesThePortClosed) {
  // The scripted line refuses the next open. The open port must be closed first, and the failed
  // open must leave the port closed.
  line->openResult = kComCannotOpen;
  EXPECT_EQ(OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096), kComCannotOpen);
  EXPECT_EQ(GetInQLen(kPort), kComPortNotOpen);
  EXPECT_EQ(line->closes, 1);  // the port that was open before
}

TEST_F(PortCalls, WithoutAFactoryThePortUsesItsDevice) {
  // With the factory removed, the port must open a real device path, which QX_COM3 here points at
  // a path that does not exist.
  qx::com::setBackendFactory(kPort, nullptr);
  setenv("QX_COM3", "/nonexistent/ttyQX", 1);
  EXPECT_EQ(OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096), kComCannotOpen);
  // The scripted line's open count stays 1, so the failed open went to the device and not to the
  // line.
  EXPECT_EQ(line->opens, 1);  // only the fixture's open reached the scripted line
  unsetenv("QX_COM3");
}

// QX_COM<n> overrides the /dev/ttyS<n-1> rule, and an empty value is ignored. Ports outside 1 to
// 255 give an empty path; for example, 255 maps to /dev/ttyS254.
TEST(DevicePath, EnvironmentOverridesTheTtySRule) {
  unsetenv("QX_COM1");
  unsetenv("QX_COM255");
  setenv("QX_COM7", "/tmp/ttyQX", 1);
  setenv("QX_COM8", "", 1);
  const std::pair<int, const char*> cases[] = {
      {1, "/dev/ttyS0"}, {255, "/dev/ttyS254"},
      {7, "/tmp/ttyQX"}, {8, "/dev/ttyS7"},  // empty override: the rule applies
      {0, ""},           {256, ""},
  };
  // Each port is checked against its expected path, and the port number is printed if they differ.
  for (const auto& [port, path] : cases) EXPECT_EQ(qx::com::devicePathFor(port), path) << port;
  unsetenv("QX_COM7");
  unsetenv("QX_COM8");
}

}  // namespace
}  // namespace qx::test

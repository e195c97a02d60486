// The device backend on a real pseudo-terminal: the port opens the slave
// through QX_COM<n>, and the test plays the sensor on the master.
#include "platform/serial/tty_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/rs232.h"

namespace {

constexpr int kPort = 9;
constexpr int kOtherPort = 10;
constexpr int kIoWaitMs = 2000;  // only for the kernel to pass bytes through

int openPort(int port, long baud = 19200) {
  return OpenComConfig(port, "", baud, 0, 8, 1, 4096, 4096);
}

class TtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::clock::useVirtualTime(true);
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    path_ = ttyname(slave_);
    setenv("QX_COM9", path_.c_str(), 1);
    setenv("QX_COM10", path_.c_str(), 1);
  }
  void TearDown() override {
    CloseCom(kPort);
    CloseCom(kOtherPort);
    unsetenv("QX_COM9");
    unsetenv("QX_COM10");
    close(master_);
    close(slave_);
  }

  // Reads n bytes from the master (the sensor's end of the line).
  std::vector<std::uint8_t> readMaster(std::size_t n) {
    std::vector<std::uint8_t> got;
    pollfd pfd{master_, POLLIN, 0};
    while (got.size() < n && poll(&pfd, 1, kIoWaitMs) > 0) {
      std::array<std::uint8_t, 256> buf;
      ssize_t r = read(master_, buf.data(), buf.size());
      if (r <= 0) break;
      got.insert(got.end(), buf.begin(), buf.begin() + r);
    }
    return got;
  }

  // Runs event passes until n bytes are queued on the port (or give up).
  void waitQueued(int n) {
    pollfd pfd{slave_, POLLIN, 0};
    for (int i = 0; i < 50 && GetInQLen(kPort) < n; ++i) {
      poll(&pfd, 1, 100);
      ProcessSystemEvents();
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

// Byte values a cooked terminal would change or act on, and more.
std::vector<std::uint8_t> binaryFrame() {
  std::vector<std::uint8_t> f = {0x00, 0x55, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04,
                                 0x1A, 0x7F, 0xFF, 0x0A, 0x0D, 0x1C, 0x15, 0x17};
  while (f.size() < 36) f.push_back(static_cast<std::uint8_t>(0xA0 + f.size()));
  return f;
}

TEST_F(TtyPort, AFrameWrittenArrivesUnchangedOnTheLine) {
  ASSERT_EQ(openPort(kPort), 0);
  const auto frame = binaryFrame();
  ASSERT_EQ(ComWrt(kPort, reinterpret_cast<const char*>(frame.data()), 36), 36);
  EXPECT_EQ(readMaster(36), frame);
}

TEST_F(TtyPort, BytesFromTheLineReachTheReceiveCallback) {
  ASSERT_EQ(openPort(kPort), 0);
  int calls = 0;
  InstallComCallback(
      kPort, LWRS_RECEIVE, 36, 0x55, [](int, int, void* d) { ++*static_cast<int*>(d); }, &calls);
  const auto frame = binaryFrame();
  ASSERT_EQ(write(master_, frame.data(), frame.size()), 36);
  waitQueued(36);
  EXPECT_EQ(calls, 1);
  std::array<char, 36> got{};
  ASSERT_EQ(ComRd(kPort, got.data(), 36), 36);
  EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), frame);
}

// The descriptor the clock sleeps on signals only once the reader can act:
// when the receive callback's count has arrived, or, for a raw reply
// without a callback, the count announced with SetInQWakeCount.  Bytes
// before that still reach the queue in any pass.
TEST_F(TtyPort, APieceOfAReplyDoesNotWakeTheWait) {
  ASSERT_EQ(openPort(kPort), 0);
  ASSERT_EQ(qx::clock::sourceFds().size(), 1u);
  const int fd = qx::clock::sourceFds()[0];
  auto signalled = [fd](int ms) {
    pollfd pfd{fd, POLLIN, 0};
    return poll(&pfd, 1, ms) > 0;
  };
  auto send = [this](std::size_t n) {
    const std::vector<std::uint8_t> bytes(n, 0x5A);
    ASSERT_EQ(write(master_, bytes.data(), n), static_cast<ssize_t>(n));
  };
  int calls = 0;
  InstallComCallback(
      kPort, LWRS_RECEIVE, 36, 0x55, [](int, int, void* d) { ++*static_cast<int*>(d); }, &calls);
  send(20);
  EXPECT_FALSE(signalled(100));
  send(16);
  EXPECT_TRUE(signalled(kIoWaitMs));
  waitQueued(36);
  EXPECT_EQ(calls, 1);
  std::array<char, 256> got{};
  ASSERT_EQ(ComRd(kPort, got.data(), 36), 36);

  InstallComCallback(kPort, 0, 36, 0x55, nullptr, nullptr);
  ASSERT_EQ(SetInQWakeCount(kPort, 128), 0);
  send(100);
  EXPECT_FALSE(signalled(100));
  const auto waits = qx::clock::idleWaits();
  ProcessSystemEvents();
  EXPECT_EQ(GetInQLen(kPort), 100) << "what has arrived is queued all the same";
  EXPECT_EQ(qx::clock::idleWaits(), waits + 1)
      << "but is no progress for the pass, which sleeps on instead of coming round per byte";
  send(28);
  EXPECT_TRUE(signalled(kIoWaitMs));
  waitQueued(128);
  ASSERT_EQ(ComRd(kPort, got.data(), 128), 128);
  ProcessSystemEvents();
  send(1);
  EXPECT_TRUE(signalled(kIoWaitMs)) << "after the read every byte counts again";
}

// After a request the reply cannot be complete before its own line time
// has passed behind the request's: until shortly before then the line is
// not read and its descriptor is left out of the waits, so a reply arriving
// byte by byte wakes the program for its last bytes only.  Bytes nobody
// asked for (no request written) are read at once.
TEST_F(TtyPort, AReplyIsNotLookedForBeforeItCanBeComplete) {
  struct Case {
    long baud;
    int callbackCount;  // 0: a raw reply announced with SetInQWakeCount
    int replyBytes;
  };
  const Case cases[] = {{19200, 36, 36}, {115200, 36, 36}, {57600, 0, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    qx::clock::useVirtualTime(true);
    ASSERT_EQ(openPort(kPort, c.baud), 0);
    int calls = 0;
    if (c.callbackCount > 0)
      InstallComCallback(
          kPort, LWRS_RECEIVE, c.callbackCount, 0x55, [](int, int, void* d) { ++*static_cast<int*>(d); }, &calls);
    const int fd = qx::clock::sourceFds().at(0);
    const double byteTime = 10.0 / static_cast<double>(c.baud);
    const double sent = Timer();
    const auto request = binaryFrame();
    ASSERT_EQ(ComWrt(kPort, reinterpret_cast<const char*>(request.data()), 36), 36);
    if (c.callbackCount == 0) ASSERT_EQ(SetInQWakeCount(kPort, c.replyBytes), 0);
    const double span = c.replyBytes * byteTime;
    const double quietEnd = sent + 36 * byteTime + span - (0.0002 + 0.03 * span);
    EXPECT_NEAR(qx::clock::quietUntil(fd), quietEnd, 1e-9);

    // The sensor's reply is on the line at once (a sensor never is that
    // fast: the time-out for "too early" is the line time).
    const std::vector<std::uint8_t> reply(static_cast<std::size_t>(c.replyBytes), 0x5A);
    ASSERT_EQ(write(master_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    pollfd pfd{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, kIoWaitMs), 1);
    while (Timer() < quietEnd) {
      EXPECT_EQ(GetInQLen(kPort), 0) << "read at " << Timer();
      ProcessSystemEvents();
    }
    EXPECT_LT(Timer() - quietEnd, 0.0011) << "the passes meanwhile sleep up to the end of the quiet";
    waitQueued(c.replyBytes);
    EXPECT_EQ(GetInQLen(kPort), c.replyBytes);
    if (c.callbackCount > 0) EXPECT_EQ(calls, 1);
    EXPECT_LE(qx::clock::quietUntil(fd), Timer()) << "nothing awaited any more: no quiet";
    FlushInQ(kPort);
    CloseCom(kPort);
  }

  ASSERT_EQ(openPort(kPort, 19200), 0);
  int calls = 0;
  InstallComCallback(kPort, LWRS_RECEIVE, 36, 0x55, [](int, int, void* d) { ++*static_cast<int*>(d); }, &calls);
  const auto frame = binaryFrame();
  ASSERT_EQ(write(master_, frame.data(), frame.size()), 36);
  pollfd pfd{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, kIoWaitMs), 1);
  const double before = Timer();
  ProcessSystemEvents();
  EXPECT_EQ(calls, 1) << "a frame nobody asked for is read in the first pass";
  EXPECT_EQ(Timer(), before);
}

TEST_F(TtyPort, TheLineIsRaw8N1AtTheRequestedRate) {
  const std::pair<long, speed_t> rates[] = {
      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const auto& [baud, speed] : rates) {
    SCOPED_TRACE(baud);
    ASSERT_EQ(openPort(kPort, baud), 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(slave_, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed);
    EXPECT_EQ(cfgetispeed(&tio), speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  }
  EXPECT_EQ(openPort(kPort, 12345), kComInvalidParameter);
}

TEST_F(TtyPort, ASecondOpenerIsRefusedUntilTheFirstCloses) {
  ASSERT_EQ(openPort(kPort), 0);
  EXPECT_EQ(openPort(kOtherPort), kComPortBusy);
  ASSERT_EQ(CloseCom(kPort), 0);
  EXPECT_EQ(openPort(kOtherPort), 0);
}

TEST_F(TtyPort, ADeviceLockedByAnotherProgramIsBusy) {
  int other = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(openPort(kPort), kComPortBusy);
  close(other);
  EXPECT_EQ(openPort(kPort), 0);
}

TEST_F(TtyPort, ADeviceThatGoesAwayIsReportedWithoutWaiting) {
  ASSERT_EQ(openPort(kPort), 0);
  ProcessSystemEvents();
  EXPECT_EQ(GetComLineError(kPort), 0);
  close(master_);
  master_ = -1;
  ProcessSystemEvents();
  EXPECT_EQ(GetComLineError(kPort), kComLineLost);
  EXPECT_EQ(ComWrt(kPort, "frame", 5), kComLineLost);
}

TEST_F(TtyPort, ReopeningTheSamePortIsNotASecondOpener) {
  ASSERT_EQ(openPort(kPort), 0);
  EXPECT_EQ(openPort(kPort, 115200), 0);
}

TEST_F(TtyPort, DevicesThatCannotServeAsALineAreRefused) {
  char dir[] = "/tmp/qx-tty-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string regular = std::string(dir) + "/plain-file";
  close(open(regular.c_str(), O_CREAT | O_WRONLY, 0644));
  const std::pair<std::string, int> devices[] = {{std::string(dir) + "/missing", kComCannotOpen},
                                                 {regular, kComNotSerialPort},
                                                 {std::string(dir), kComNotSerialPort},
                                                 {"/dev/null", kComNotSerialPort}};
  for (const auto& [device, code] : devices) {
    SCOPED_TRACE(device);
    setenv("QX_COM9", device.c_str(), 1);
    EXPECT_EQ(openPort(kPort), code);
    EXPECT_EQ(GetInQLen(kPort), kComPortNotOpen);
  }
  unlink(regular.c_str());
  rmdir(dir);
}

// A device that exists but that the user may not open says so, so that the
// operator is told about the group instead of "cannot open".  Root may open
// anything: then an ordinary user (nobody) tries, in a child process.
TEST_F(TtyPort, ADeviceTheUserMayNotOpenIsRefusedForPermission) {
  ASSERT_EQ(fchmod(slave_, 0), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(-openPort(kPort));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), -kComPermissionDenied);
}

TEST(TtyBackend, AHungUpLineStopsOfferingItsDescriptor) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  qx::com::TtyBackend line(ttyname(slave));
  close(slave);
  ASSERT_EQ(line.open(19200, 0, 8, 1), 0);
  std::array<std::uint8_t, 16> buf;
  EXPECT_EQ(line.read(buf.data(), 16), 0);  // nothing there yet
  const int fd = line.fd();
  EXPECT_GE(fd, 0);

  close(master);
  EXPECT_EQ(line.read(buf.data(), 16), kComLineLost);
  EXPECT_EQ(line.fd(), -1);
  EXPECT_EQ(line.write(buf.data(), 16), kComLineLost);
  EXPECT_EQ(line.read(buf.data(), 16), kComLineLost) << "it stays lost";
  // The device is let go of at once: a USB adapter plugged in again gets
  // its old name only when nobody holds the old one open.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(TtyPort, AnExplicitDeviceNameWins) {
  unsetenv("QX_COM9");
  EXPECT_EQ(OpenComConfig(kPort, path_.c_str(), 19200, 0, 8, 1, 4096, 4096), 0);
}

}  // namespace

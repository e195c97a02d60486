// Serial device backend over termios.
#include "platform/serial/tty_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/rs232.h"

namespace qx::com {
namespace {

std::optional<speed_t> speedFor(long baudRate) {
  switch (baudRate) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return std::nullopt;
  }
}

std::optional<tcflag_t> charSizeFor(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
  }
}

// Raw mode at the given frame format; false if the format is not supported.
bool applyLineSettings(termios& tio, speed_t speed, int parity, int dataBits, int stopBits) {
  auto size = charSizeFor(dataBits);
  if (!size || parity < 0 || parity > 2 || (stopBits != 1 && stopBits != 2)) return false;
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= *size | CLOCAL | CREAD;
  if (parity != 0) tio.c_cflag |= PARENB | (parity == 1 ? PARODD : 0);
  if (stopBits == 2) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With O_NONBLOCK, VMIN 1 makes "no data yet" EAGAIN, so 0 means hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  return cfsetispeed(&tio, speed) == 0 && cfsetospeed(&tio, speed) == 0;
}

// What a failed open() means to the operator.
int openErrorCode(int error) {
  if (error == EBUSY) return kComPortBusy;  // held exclusively by another program
  if (error == EISDIR) return kComNotSerialPort;
  if (error == EACCES || error == EPERM) return kComPermissionDenied;  // exists, not ours to open
  return kComCannotOpen;  // missing, or no hardware behind the node
}

// A device that is gone: unplugged, or the far end of a pseudo-terminal closed.
bool deviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE; }

}  // namespace

TtyBackend::TtyBackend(std::string path) : path_(std::move(path)) {}

TtyBackend::~TtyBackend() { close(); }

int TtyBackend::open(long baudRate, int parity, int dataBits, int stopBits) {
  close();
  auto speed = speedFor(baudRate);
  if (!speed) return kComInvalidParameter;
  fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return openErrorCode(errno);
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) {
    close();
    return kComNotSerialPort;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close();
    return error == EWOULDBLOCK ? kComPortBusy : kComCannotOpen;
  }
  if (!applyLineSettings(tio, *speed, parity, dataBits, stopBits)) {
    close();
    return kComInvalidParameter;
  }
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    close();
    return kComCannotOpen;
  }
  settings_ = tio;
  ::tcflush(fd_, TCIOFLUSH);
  return 0;
}

void TtyBackend::close() {
  if (fd_ >= 0) ::close(fd_);  // also releases the flock
  fd_ = -1;
  hungUp_ = false;
  gone_ = false;
  minCount_ = 1;
}

void TtyBackend::letGo() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  hungUp_ = true;
  gone_ = true;
  minCount_ = 1;
}

void TtyBackend::signalAfter(int count) {
  const int wanted = count < 1 ? 1 : (count > 255 ? 255 : count);
  if (fd_ < 0 || wanted == minCount_) return;
  termios tio = settings_;
  tio.c_cc[VMIN] = static_cast<cc_t>(wanted);
  if (::tcsetattr(fd_, TCSANOW, &tio) == 0) {
    settings_ = tio;
    minCount_ = wanted;
  }
}

int TtyBackend::write(const std::uint8_t* data, int count) {
  if (gone_) return kComLineLost;
  if (fd_ < 0 || count <= 0) return 0;
  for (;;) {
    ssize_t n = ::write(fd_, data, static_cast<std::size_t>(count));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (!deviceGone(errno)) return kComIoError;
    letGo();
    return kComLineLost;
  }
}

int TtyBackend::read(std::uint8_t* out, int max) {
  if (gone_) return kComLineLost;
  if (fd_ < 0 || max <= 0) return 0;
  for (;;) {
    ssize_t n = ::read(fd_, out, static_cast<std::size_t>(max));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && errno == EINTR) continue;
    // Non-blocking: "nothing yet" is EAGAIN; end of file or EIO is a hang-up.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    hungUp_ = true;
    if (n != 0 && !deviceGone(errno)) return kComIoError;
    letGo();
    return kComLineLost;
  }
}

}  // namespace qx::com

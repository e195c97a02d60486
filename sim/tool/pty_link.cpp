/*
 * Creates a pseudo-terminal, sets its slave end to raw mode at the requested speed, makes the
 * master nonblocking and publishes the slave device name through a symbolic link at link_. Both
 * ends stay open until close. close removes the link only when it still names this pty's slave, so
 * a path replaced by someone else is left alone. lineBaud reads back the speed a client set on the
 * slave. kSpeeds translates between termios codes and numbers in both directions.
 */
#include "sim/tool/pty_link.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qxsim::tool {
namespace {

struct Speed {
  speed_t code;
  long baud;
};
constexpr std::array<Speed, 9> kSpeeds{{{B1200, 1200},
                                        {B2400, 2400},
                                        {B4800, 4800},
                                        {B9600, 9600},
                                        {B19200, 19200},
                                        {B38400, 38400},
                                        {B57600, 57600},
                                        {B115200, 115200},
                                        {B230400, 230400}}};

// An unlisted rate falls back to B19200, so 14400 opens the pty at 19200.
speed_t speedCode(long baud) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) return s.code;
  return B19200;
}

std::string lastError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Replaces a symbolic link left behind; refuses to remove anything else.
bool clearPath(const std::string& path, std::string& error) {
  struct stat st {};
  // A path that does not exist needs no clearing. lstat looks at the link itself, not at its
  // target.
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISLNK(st.st_mode)) {
    error = path + " exists and is not a symbolic link";
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    error = lastError("unlink");
    return false;
  }
  return true;
}

}  // namespace

bool PtyLink::open(long baud, std::string& error) {
  std::array<char, 256> name{};
  if (::openpty(&master_, &slave_, name.data(), nullptr, nullptr) != 0) {
    error = lastError("openpty");
    master_ = slave_ = -1;
    return false;
  }
  slaveName_ = name.data();
  // The settings go on the slave, so a client opening the link finds raw mode at this speed.
  termios tio{};
  ::tcgetattr(slave_, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, speedCode(baud));
  ::cfsetospeed(&tio, speedCode(baud));
  ::tcsetattr(slave_, TCSANOW, &tio);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // If the path is refused, close finds no link naming this slave there and leaves the path as it
  // is.
  if (!clearPath(link_, error)) {
    close();
    return false;
  }
  if (::symlink(slaveName_.c_str(), link_.c_str()) != 0) {
    error = lastError("symlink");
    close();
    return false;
  }
  return true;
}

void PtyLink::close() {
  if (master_ < 0) return;
  std::array<char, 256> target{};
  // readlink does not add a NUL, so the byte count n bounds the comparison with slaveName_.
  const ssize_t n = ::readlink(link_.c_str(), target.data(), target.size() - 1);
  if (n > 0 && slaveName_ == std::string(target.data(), static_cast<std::size_t>(n)))
    ::unlink(link_.c_str());
  ::close(std::exchange(master_, -1));
  ::close(std::exchange(slave_, -1));
}

// Returns 0 when the pty is closed, when tcgetattr fails or when the speed is not in kSpeeds.
long PtyLink::lineBaud() const {
  termios tio{};
  if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) return 0;
  const speed_t code = ::cfgetospeed(&tio);
  for (const Speed& s : kSpeeds)
    if (s.code == code) return s.baud;
  return 0;
}

}  // namespace qxsim::tool

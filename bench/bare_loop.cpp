// The fastest any client could go: command-8 request, 36-byte reply, next
// request, with nothing else in between.  Prints samples per second.
//
//   qx-bare-loop DEVICE BAUD SECONDS
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

speed_t SpeedOf(long baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

bool ReadReply(int fd, int timeoutMs) {
  std::array<unsigned char, 64> buf{};
  int got = 0;
  while (got < 36) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    ssize_t n = ::read(fd, buf.data(), static_cast<size_t>(36 - got));
    if (n <= 0) return false;
    got += static_cast<int>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qx-bare-loop DEVICE BAUD SECONDS\n");
    return 2;
  }
  long baud = std::atol(argv[2]);
  double seconds = std::atof(argv[3]);
  int fd = ::open(argv[1], O_RDWR | O_NOCTTY);
  if (fd < 0 || SpeedOf(baud) == B0) {
    std::perror("qx-bare-loop");
    return 1;
  }
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, SpeedOf(baud));
  ::cfsetospeed(&tio, SpeedOf(baud));
  ::tcsetattr(fd, TCSANOW, &tio);
  ::tcflush(fd, TCIOFLUSH);
  std::array<unsigned char, 36> request{};
  request[1] = 0x55;
  request[3] = 8;
  auto start = std::chrono::steady_clock::now();
  long samples = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    if (::write(fd, request.data(), request.size()) != 36 || !ReadReply(fd, 1500)) break;
    ++samples;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::printf("%.2f\n", elapsed > 0 ? samples / elapsed : 0.0);
  ::close(fd);
  return samples > 0 ? 0 : 1;
}

// The fastest any client could go on the line, with nothing else in between:
//   run   - command-8 request, 36-byte reply, next request;
//   video - one VIDEO cycle: the command-8 exchange, then four block
//           requests (command 9, first index 0, 64, 128, 192, source 0),
//           each answered with 128 bytes.
// Prints exchanges (run: samples, video: cycles) per second and, on
// standard error, its processor time per exchange in milliseconds (it waits
// for every byte of a reply as it comes: a naive client's cost).
//
//   qx-bare-loop DEVICE BAUD SECONDS [run|video]
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kTimeoutMs = 1500;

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

bool ReadReply(int fd, int count) {
  std::array<unsigned char, 256> buf{};
  int got = 0;
  while (got < count) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kTimeoutMs) <= 0) return false;
    ssize_t n = ::read(fd, buf.data(), static_cast<size_t>(count - got));
    if (n <= 0) return false;
    got += static_cast<int>(n);
  }
  return true;
}

// One request (command, argument, P0) and its reply of `replyBytes`.
bool Exchange(int fd, int command, int argument, int p0, int replyBytes) {
  std::array<unsigned char, 36> request{};
  request[1] = 0x55;
  request[3] = static_cast<unsigned char>(command);
  request[4] = static_cast<unsigned char>(argument >> 8);
  request[5] = static_cast<unsigned char>(argument & 0xFF);
  request[6] = static_cast<unsigned char>(p0 >> 8);
  request[7] = static_cast<unsigned char>(p0 & 0xFF);
  return ::write(fd, request.data(), request.size()) == 36 && ReadReply(fd, replyBytes);
}

bool VideoCycle(int fd) {
  if (!Exchange(fd, 8, 0, 0, 36)) return false;
  for (int start : {0, 64, 128, 192})
    if (!Exchange(fd, 9, start, 0, 128)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: qx-bare-loop DEVICE BAUD SECONDS [run|video]\n");
    return 2;
  }
  long baud = std::atol(argv[2]);
  double seconds = std::atof(argv[3]);
  bool video = argc == 5 && std::strcmp(argv[4], "video") == 0;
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
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    if (!(video ? VideoCycle(fd) : Exchange(fd, 8, 0, 0, 36))) break;
    ++done;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::printf("%.2f\n", elapsed > 0 ? done / elapsed : 0.0);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  std::fprintf(stderr, "%.3f\n", done > 0 ? 1000 * cpu / static_cast<double>(done) : 0.0);
  ::close(fd);
  return done > 0 ? 0 : 1;
}

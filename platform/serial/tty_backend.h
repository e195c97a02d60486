// The operating system's serial device (or a pseudo-terminal) as a COM port
// backend: raw termios, non-blocking I/O, an exclusive flock so that a second
// opener fails, no flow control.
#pragma once

#include <termios.h>

#include <string>

#include "platform/com_backend.h"

namespace qx::com {

class TtyBackend final : public Backend {
 public:
  explicit TtyBackend(std::string path);
  ~TtyBackend() override;
  TtyBackend(const TtyBackend&) = delete;
  TtyBackend& operator=(const TtyBackend&) = delete;

  // kComCannotOpen when the device is missing or has no hardware behind it,
  // kComPermissionDenied when the user may not open it, kComPortBusy when another program holds it, kComNotSerialPort when it is
  // not a terminal, kComInvalidParameter for a baud rate or frame format it
  // cannot set.  Reads and writes give kComLineLost once the device is gone.
  int open(long baudRate, int parity, int dataBits, int stopBits) override;
  void close() override;
  int write(const std::uint8_t* data, int count) override;
  int read(std::uint8_t* out, int max) override;
  // -1 once the line has hung up (the far end of a pseudo-terminal closed):
  // the descriptor would then signal for ever with nothing to read.
  int fd() const override { return hungUp_ ? -1 : fd_; }
  std::string name() const override { return path_; }
  // The terminal's minimum read count (VMIN, at most 255): with no read
  // timer the kernel reports the descriptor readable only once that many
  // bytes wait, so a reply arriving byte by byte wakes the program once.
  void signalAfter(int count) override;

 private:
  // A device that is gone is let go of at once: its descriptor closed, so
  // that a USB adapter plugged in again gets its old device name (the
  // kernel keeps the name while a descriptor holds it).  Reads and writes
  // go on giving kComLineLost.
  void letGo();

  std::string path_;
  int fd_ = -1;
  bool hungUp_ = false;
  bool gone_ = false;
  int minCount_ = 1;
  termios settings_{};  // as set at open, with the latest VMIN
};

}  // namespace qx::com

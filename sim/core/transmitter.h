// The sensor's sending side of the line: bytes queued one after the other,
// each readable once it has fully crossed the wire at the baud rate it was
// sent with.  A reader at another baud rate gets nothing from them (the
// bytes fail framing and are dropped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "sim/core/line.h"

namespace qxsim {

class Transmitter {
 public:
  // Queues bytes that may start at `readyAt`, after whatever is still sending.
  void send(std::span<const std::uint8_t> bytes, double readyAt, long baud);
  // Moves bytes readable by `t` into `out`; bytes sent at another baud rate
  // are dropped.  Returns how many were copied.
  std::size_t read(double t, std::uint8_t* out, std::size_t max, long lineBaud);
  // When the next queued byte becomes readable; kNever when none is queued.
  double nextReadable() const;
  // When the line falls silent.
  double freeAt() const { return freeAt_; }
  void clear();

 private:
  struct Byte {
    std::uint8_t value;
    double readableAt;
    long baud;
  };
  std::deque<Byte> queue_;
  double freeAt_ = 0.0;
};

}  // namespace qxsim

/*
 * Queues outgoing bytes back to back, stamping each with the time it has fully crossed the line
 * and its baud rate; read hands out due bytes in order.
 */
#include "sim/core/transmitter.h"

#include <algorithm>

#include "sim/core/line.h"

namespace qxsim {

void Transmitter::send(std::span<const std::uint8_t> bytes, double readyAt, long baud) {
  if (bytes.empty()) return;
  // A reply that is ready while earlier bytes are still sending starts after them, so replies
  // never overlap.
  double t = std::max(readyAt, freeAt_);
  const double step = byteTime(baud);
  for (std::uint8_t b : bytes) {
    t += step;
    queue_.push_back({b, t, baud});
  }
  freeAt_ = t;
}

std::size_t Transmitter::read(double t, std::uint8_t* out, std::size_t max, long lineBaud) {
  std::size_t copied = 0;
  while (!queue_.empty() && queue_.front().readableAt <= t && copied < max) {
    if (queue_.front().baud == lineBaud) out[copied++] = queue_.front().value;
    queue_.pop_front();
  }
  return copied;
}

double Transmitter::nextReadable() const { return queue_.empty() ? kNever : queue_.front().readableAt; }

void Transmitter::clear() { queue_.clear(); }

}  // namespace qxsim

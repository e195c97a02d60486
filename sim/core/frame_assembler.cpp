#include "sim/core/frame_assembler.h"

#include <algorithm>
#include <array>

namespace qxsim {

bool isKnownCommand(std::uint16_t command) {
  constexpr std::array<std::uint16_t, 19> kCommands{0, 1, 2,  3,  4,  5,   6,   7,   8,  9,
                                                    10, 11, 12, 13, 18, 101, 102, 103, 190};
  return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

std::optional<FrameBytes> FrameAssembler::feed(std::uint8_t byte, double t, double gapLimit) {
  if (!buffer_.empty() && t - lastByteAt_ > gapLimit) buffer_.clear();
  lastByteAt_ = t;
  buffer_.push_back(byte);
  resync(0);
  if (buffer_.size() < kFrameSize) return std::nullopt;

  FrameBytes frame{};
  std::copy_n(buffer_.begin(), kFrameSize, frame.begin());
  if (isKnownCommand(getWord(&frame[2]))) {
    buffer_.clear();
    return frame;
  }
  resync(1);
  return std::nullopt;
}

// Drops bytes before the first position (at or after `from`) that can still
// be the start of a frame: 0x00 0x55, or a lone 0x00 at the end.
void FrameAssembler::resync(std::size_t from) {
  std::size_t start = from;
  while (start < buffer_.size()) {
    const bool zero = buffer_[start] == 0x00;
    const bool last = start + 1 == buffer_.size();
    if (zero && (last || buffer_[start + 1] == 0x55)) break;
    ++start;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace qxsim

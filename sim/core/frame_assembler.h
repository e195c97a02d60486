// Cuts the sensor's incoming byte stream into request frames.
//
// A frame starts with 0x00 0x55 and is 36 bytes long.  Bytes that cannot
// start a frame are skipped; a frame whose command code the sensor does not
// know is dropped and the search goes on from the next 0x00 0x55 inside it;
// a pause longer than the gap limit discards a half frame.  So garbage,
// half frames and wrong sync words never stop the next good frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/core/wire.h"

namespace qxsim {

bool isKnownCommand(std::uint16_t command);

class FrameAssembler {
 public:
  // Feeds one byte that arrived at time `t`; returns a frame when it completes one.
  std::optional<FrameBytes> feed(std::uint8_t byte, double t, double gapLimit);
  // Forgets a half frame (line noise, a baud-rate mismatch).
  void reset() { buffer_.clear(); }
  std::size_t pending() const { return buffer_.size(); }

 private:
  void resync(std::size_t from);

  std::vector<std::uint8_t> buffer_;
  double lastByteAt_ = 0.0;
};

}  // namespace qxsim

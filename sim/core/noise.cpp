/*
 * Each call runs one xorshift64* step; the top 53 bits, divided by 2^52, give [0, 2), and
 * subtracting 1 gives [-1, 1).
 */
#include "sim/core/noise.h"

namespace qxsim {

double Noise::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
  return static_cast<double>(r >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

}  // namespace qxsim

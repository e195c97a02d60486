// Seeded pseudo-random numbers for the video noise: the same seed gives the
// same sequence on every machine and library (xorshift64*).
#pragma once

#include <cstdint>

namespace qxsim {

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
  // Uniform in [-1, 1).
  double next();

 private:
  std::uint64_t state_;
};

}  // namespace qxsim

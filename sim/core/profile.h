// The intensity profile the CCD line sees: 256 video samples of a bright,
// slightly uneven laser background with the object's shadow, edges of
// finite slope and a little noise, clipped to the converter's full scale.
// Sample i looks at pixel i × spacing of the measuring scale.
#pragma once

#include "sim/core/memory.h"
#include "sim/core/motion.h"
#include "sim/core/noise.h"

namespace qxsim {

struct Optics {
  std::uint16_t virtPixels = 4096;
  int spacing = 16;              // pixels per video sample
  std::uint16_t adcmax = 256;    // samples run from 0 to adcmax - 1
  std::uint16_t power = 500;     // light source, 0..1000
  std::uint16_t average = 1;     // scans averaged: less noise
  double noise = 1.0;            // scale of the noise: 0 none, 1 the usual
};

// Without `noise` the profile is the noise-free one.
Curve videoProfile(const ObjectState& object, const Optics& optics, Noise* noise);

// `profile` × percent / 100 per sample, capped at the full scale.
Curve scaledCurve(const Curve& profile, std::uint16_t percent, std::uint16_t adcmax);
// Every sample at adcmax × percent / 100.
Curve flatCurve(std::uint16_t percent, std::uint16_t adcmax);

}  // namespace qxsim

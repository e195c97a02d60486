#include "sim/core/profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qxsim {
namespace {

constexpr double kDarkLevel = 0.04;      // light left in the full shadow
constexpr double kEdgeSamples = 2.5;     // width of an edge ramp, in samples
constexpr double kNoiseFraction = 0.01;  // of full scale, for one scan

// Fraction of full scale lit by the source at `power`.
double brightness(std::uint16_t power) {
  return 0.2 + 0.7 * std::min<double>(power, 1000.0) / 1000.0;
}

// 1 in the open beam, kDarkLevel in the shadow, a linear ramp across each edge.
double transmission(double x, const ObjectState& object, double ramp) {
  if (object.width <= 0.0) return 1.0;
  const double half = object.width / 2.0;
  const double outside = std::abs(x - object.position) - half;  // > 0 outside the shadow
  const double lit = std::clamp(outside / ramp + 0.5, 0.0, 1.0);
  return kDarkLevel + (1.0 - kDarkLevel) * lit;
}

std::uint16_t clipSample(double value, std::uint16_t adcmax) {
  const double top = adcmax > 0 ? adcmax - 1.0 : 0.0;
  return static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, top)));
}

}  // namespace

Curve videoProfile(const ObjectState& object, const Optics& optics, Noise* noise) {
  Curve out{};
  const double full = optics.adcmax;
  const double ramp = kEdgeSamples * optics.spacing;
  const double noiseAmp = optics.noise * kNoiseFraction * full / std::sqrt(std::max<double>(optics.average, 1.0));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = static_cast<double>(i) * optics.spacing;
    // The beam is a little brighter in the middle of the line.
    const double shape = 0.88 + 0.12 * std::cos(std::numbers::pi * (x / optics.virtPixels - 0.5));
    double value = full * brightness(optics.power) * shape * transmission(x, object, ramp);
    if (noise) value += noiseAmp * noise->next();
    out[i] = clipSample(value, optics.adcmax);
  }
  return out;
}

Curve scaledCurve(const Curve& profile, std::uint16_t percent, std::uint16_t adcmax) {
  Curve out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(profile[i]) * percent / 100;
    out[i] = static_cast<std::uint16_t>(std::min<std::uint32_t>(v, adcmax));
  }
  return out;
}

Curve flatCurve(std::uint16_t percent, std::uint16_t adcmax) {
  Curve out{};
  out.fill(static_cast<std::uint16_t>(static_cast<std::uint32_t>(adcmax) * percent / 100));
  return out;
}

}  // namespace qxsim

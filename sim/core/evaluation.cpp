/*
 * Turns a sampled video line into edge positions by comparing each sample with a per-sample
 * threshold. It then picks one measured value according to the evaluation mode and converts it to
 * micrometres. findEdges walks the samples inside the window, interpolates each change between
 * dark and bright to a fractional pixel position, and counts the dark samples before the first
 * change, after the last one and in total.
 */
#include "sim/core/evaluation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qxsim {
namespace {

struct Crossing {
  double position;
  bool falling;  // bright to dark, going up the line
};

std::uint16_t toPixel(double position, std::uint16_t virtPixels) {
  // Rounds and clamps the position to 1..virtPixels, so a crossing that falls before pixel 1
  // reports 1.
  return static_cast<std::uint16_t>(std::clamp<long>(std::lround(position), 1L, virtPixels));
}

int signedLevel(const Curve& profile, const Curve& threshold, std::size_t i) {
  return static_cast<int>(profile[i]) - static_cast<int>(threshold[i]);
}

}  // namespace

Edges findEdges(const Curve& profile, const Curve& threshold, const Geometry& geometry,
                const Window& window) {
  Edges edges;
  std::vector<Crossing> crossings;
  std::size_t darkSamples = 0;
  std::size_t darkBefore = 0;
  bool seenFirst = false;
  int darkAfter = 0;
  long previous = -1;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    // Sample i stands for pixel i × spacing. Samples outside the window are skipped without
    // updating previous, so crossings are only sought between in-window neighbours.
    const long pixel = static_cast<long>(i) * geometry.spacing;
    if (pixel < window.begin || pixel > window.end) continue;
    // A sample is dark only when it lies strictly below its threshold; a sample equal to its
    // threshold counts as bright.
    const bool dark = signedLevel(profile, threshold, i) < 0;
    if (previous >= 0) {
      const auto p = static_cast<std::size_t>(previous);
      const bool wasDark = signedLevel(profile, threshold, p) < 0;
      if (dark != wasDark) {
        const double a = signedLevel(profile, threshold, p);
        const double b = signedLevel(profile, threshold, i);
        // Linear interpolation between the two differences. For example, a = 20 and b = -30 give f
        // = 0.4, so the crossing lies 0.4 samples past p. Since one side is negative and the other
        // is not, a - b is never zero.
        const double f = a / (a - b);
        crossings.push_back({(static_cast<double>(p) + f) * geometry.spacing, dark});
        seenFirst = true;
        // darkAfter restarts at each crossing, so at the end it counts only the dark samples after
        // the last crossing.
        darkAfter = 0;
      }
    }
    if (dark) {
      ++darkSamples;
      if (!seenFirst) ++darkBefore;
      ++darkAfter;
    }
    previous = static_cast<long>(i);
  }
  const auto pixels = [&](std::size_t samples) {
    // Converts sample counts to pixels by the spacing, capped at 0xFFFF so the result fits in 16
    // bits.
    return static_cast<std::uint16_t>(std::min<std::size_t>(samples * geometry.spacing, 0xFFFF));
  };
  edges.count = static_cast<std::uint16_t>(crossings.size());
  edges.darkPixels = pixels(darkSamples);
  // With no crossing, only count (0) and darkPixels are set, and the edge fields keep their
  // defaults.
  if (crossings.empty()) return edges;
  edges.ledge = toPixel(crossings.front().position, geometry.virtPixels);
  edges.redge = toPixel(crossings.back().position, geometry.virtPixels);
  edges.darkStart = pixels(darkBefore);
  edges.darkEnd = pixels(static_cast<std::size_t>(darkAfter));
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    // The gap is the first bright stretch, from a dark-to-bright crossing to the next
    // bright-to-dark one. For example, crossings at 300.4 and 410.6 give 411 - 300 = 111.
    if (crossings[k].falling || !crossings[k + 1].falling) continue;
    edges.gap = static_cast<std::uint16_t>(toPixel(crossings[k + 1].position, geometry.virtPixels) -
                                           toPixel(crossings[k].position, geometry.virtPixels));
    break;
  }
  return edges;
}

std::uint16_t measuredValue(const Edges& edges, EvalMode mode) {
  // Width needs at least two crossings; with fewer it is 0.
  const bool pair = edges.count >= 2;
  switch (mode) {
    case EvalMode::LeftEdge: return edges.ledge;
    case EvalMode::RightEdge: return edges.redge;
    case EvalMode::Width: return pair ? static_cast<std::uint16_t>(edges.redge - edges.ledge) : 0;
    case EvalMode::Centre:
      // The sum is taken in unsigned so that two edges near 65535 do not wrap in 16 bits; for
      // example, 300 and 411 give 355.
      return static_cast<std::uint16_t>((static_cast<unsigned>(edges.ledge) + edges.redge) / 2);
    case EvalMode::Gap: return edges.gap;
  }
  // Reached only for a mode outside the enumerators.
  return edges.redge;
}

std::uint32_t lengthUm(std::uint16_t value, std::uint32_t slope, std::uint32_t offset) {
  // slope is applied per 1024 and the offset is stored shifted by kOffsetBias. For example, value
  // 1000, slope 2048 and offset kOffsetBias + 500 give 2000 + 500 = 2500.
  const std::int64_t um = static_cast<std::int64_t>(slope) * value / 1024 +
                          (static_cast<std::int64_t>(offset) - static_cast<std::int64_t>(kOffsetBias));
  return static_cast<std::uint32_t>(um);
}

}  // namespace qxsim

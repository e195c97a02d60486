// Pairing the frames of the axes by the time they were measured.
#include "station_axes/pairing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qx::station {
namespace {

// Times a pair compares come from decimal text: one cycle apart must not
// fail on the last bit of a double.
constexpr double kTimeSlack = 1e-9;

}  // namespace

// The pair is complete only when each of its first `axes` slots holds a frame; slots past `axes`
// are never looked at, so with `axes` 0 this returns true.
bool Pair::complete() const {
  for (std::size_t i = 0; i < axes; ++i)
    if (!frames[i]) return false;
  return true;
}

std::optional<AxisFrame> NearestWithin(const std::deque<AxisFrame>& frames, double t, double cycle) {
  std::optional<AxisFrame> best;
  for (const AxisFrame& f : frames) {
    const double d = std::abs(f.time - t);
    // A frame exactly one cycle away still counts: with t 10.0 and cycle 0.1, a frame at 10.1
    // whose difference comes out as 0.10000000000000009 passes because of the slack.
    if (d > cycle + kTimeSlack) continue;
    // The strict less-than keeps the earlier frame of the deque, which is the older one, when two
    // frames lie equally far from `t`.
    if (!best || d < std::abs(best->time - t)) best = f;
  }
  return best;
}

Pair PairAround(const std::array<std::deque<AxisFrame>, kMaxAxes>& recent, std::size_t axes,
                double anchor, double cycle) {
  Pair pair;
  pair.axes = std::min(axes, kMaxAxes);
  pair.anchor = anchor;
  for (std::size_t i = 0; i < pair.axes; ++i) pair.frames[i] = NearestWithin(recent[i], anchor, cycle);
  // Each round measures the spread of the frames still chosen and ends once it fits in one cycle;
  // otherwise one frame is dropped. The loop always ends, because with zero or one frame the gap
  // is 0. Example: anchor 10.0, cycle 0.1, frames at 9.92 and 10.09 give a gap of 0.17, so 10.09
  // (0.09 from the anchor against 0.08) is dropped and the gap becomes 0.
  for (;;) {
    double lo = 0, hi = 0;
    bool any = false;
    std::size_t farthest = 0;
    double farDistance = -1;
    for (std::size_t i = 0; i < pair.axes; ++i) {
      if (!pair.frames[i]) continue;
      const double t = pair.frames[i]->time;
      lo = any ? std::min(lo, t) : t;
      hi = any ? std::max(hi, t) : t;
      any = true;
      // The strict greater-than means that on equal distances the lower axis index is the one
      // dropped.
      if (std::abs(t - anchor) > farDistance) {
        farDistance = std::abs(t - anchor);
        farthest = i;
      }
    }
    pair.gap = any ? hi - lo : 0;
    if (pair.gap <= cycle + kTimeSlack) break;
    pair.frames[farthest].reset();
  }
  return pair;
}

std::optional<double> CycleTime(const std::deque<AxisFrame>& frames) {
  if (frames.size() < 2) return std::nullopt;
  std::vector<double> steps;
  steps.reserve(frames.size() - 1);
  for (std::size_t i = 1; i < frames.size(); ++i) steps.push_back(frames[i].time - frames[i - 1].time);
  // With an even count this takes the upper of the two middle steps, not their mean: steps 0.1,
  // 0.1, 0.2, 0.2 give index 2, so 0.2. nth_element only reorders the local copy.
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}

}  // namespace qx::station

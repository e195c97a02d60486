// Pairing at recording ticks while the frames come in.
#include "station_axes/tick_pairer.h"

#include <algorithm>

namespace qx::station {
namespace {

// Frames kept per axis: enough for the cycle time and a few ticks.
constexpr std::size_t kKept = 256;

}  // namespace

TickPairer::TickPairer(std::size_t axes, double start, double interval, double fallbackCycle, double latency)
    : axes_(std::min(axes, kMaxAxes)), start_(start), interval_(interval), fallback_(fallbackCycle),
      latency_(latency) {}

void TickPairer::Add(std::size_t axis, const AxisFrame& frame) {
  if (axis >= axes_ || ended_[axis]) return;
  auto& frames = recent_[axis];
  frames.push_back(frame);
  if (frames.size() > kKept) frames.pop_front();
  // The cycle from the last few frames only, so it follows a rate change.
  std::deque<AxisFrame> last(frames.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(frames.size(), 17)),
                             frames.end());
  if (const auto c = CycleTime(last)) cycle_[axis] = *c;
}

void TickPairer::End(std::size_t axis) {
  if (axis < axes_) ended_[axis] = true;
}

double TickPairer::cycle() const {
  double longest = 0;
  for (std::size_t i = 0; i < axes_; ++i) longest = std::max(longest, cycle_[i]);
  return longest > 0 ? longest : fallback_;
}

std::optional<double> TickPairer::Anchor(double tick) const {
  std::optional<double> first;
  for (std::size_t i = 0; i < axes_; ++i)
    for (const AxisFrame& f : recent_[i])
      if (f.time >= tick) {
        if (!first || f.time < *first) first = f.time;
        break;
      }
  return first;
}

bool TickPairer::Settled(double anchor, double now) const {
  if (now >= anchor + cycle() + latency_) return true;
  for (std::size_t i = 0; i < axes_; ++i) {
    if (ended_[i]) continue;
    if (recent_[i].empty() || recent_[i].back().time < anchor) return false;
  }
  return true;
}

void TickPairer::Forget(double before) {
  for (std::size_t i = 0; i < axes_; ++i) {
    auto& frames = recent_[i];
    // Keep the frame just before `before` and two for the cycle time.
    while (frames.size() > 3 && frames[1].time < before) frames.pop_front();
  }
}

std::vector<Pair> TickPairer::Due(double now) {
  std::vector<Pair> out;
  for (;;) {
    const double tick = start_ + static_cast<double>(next_) * interval_;
    std::optional<double> anchor = Anchor(tick);
    // A frame after the next tick belongs to that one: after a stall of
    // every axis, the ticks in between do not all take the first frame
    // that came afterwards.
    if (anchor && *anchor >= tick + interval_) anchor.reset();
    // No frame since the tick from any axis: once every axis had the time
    // to send one, the tick's pair is built around the tick itself (and
    // holds only frames within a cycle of it, if any).
    if (!anchor) {
      if (now < tick + cycle() + latency_) break;
      anchor = tick;
    }
    if (!Settled(*anchor, now)) break;
    out.push_back(PairAround(recent_, axes_, *anchor, cycle()));
    ++next_;
    Forget(*anchor - cycle());
  }
  return out;
}

}  // namespace qx::station

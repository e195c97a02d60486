// A station of two or three sensors measuring one product in different
// directions: their frames paired by the time they were measured.  Pure
// logic on plain values (no clock, no line, no globals), so the station's
// parent process, a window and the tests all pair the same way.
//
// A pair is anchored on one frame; every other axis contributes its frame
// nearest in time to the anchor, but only when it lies within one cycle
// time of it, and the frames of a pair never lie further apart than one
// cycle.  An axis without such a frame is marked missing, never filled in
// with an older value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace qx::station {

constexpr std::size_t kMaxAxes = 3;

// One measured frame of one axis, as its sensor process reported it.
struct AxisFrame {
  double time = 0;             // seconds on the machine's monotonic clock
  std::int32_t umValue = 0;    // M-VAL[um] as the sensor sent it
  std::int32_t Mvalue = 0;
  std::int32_t Ledge = 0;
  std::int32_t Redge = 0;
  std::int32_t edcnt = 0;
  std::optional<bool> ok;      // the sensor's own band; empty when it knew none
};

struct Pair {
  std::size_t axes = 0;                                // axes of the station
  std::array<std::optional<AxisFrame>, kMaxAxes> frames;  // empty: axis missing
  double anchor = 0;  // the time the pair was built around
  double gap = 0;     // latest minus earliest frame time of the pair, seconds

  bool complete() const;
};

// Picks, from `frames` (oldest first), the one nearest to `t`; nothing
// when none lies within `cycle` of it.
std::optional<AxisFrame> NearestWithin(const std::deque<AxisFrame>& frames, double t, double cycle);

// The pair around `anchor` from each axis' recent frames.  Should the
// chosen frames spread over more than one cycle, the one farthest from
// the anchor is dropped (marked missing) until they do not.
Pair PairAround(const std::array<std::deque<AxisFrame>, kMaxAxes>& recent, std::size_t axes,
                double anchor, double cycle);

// The cycle time of one axis from its recent frames: the median of the
// intervals between them; nothing with fewer than two frames.
std::optional<double> CycleTime(const std::deque<AxisFrame>& frames);

}  // namespace qx::station

// Pairs for a recording at a fixed interval, built while the frames of the
// axes come in: tick k is at start + k × interval; its pair is anchored on
// the first frame of any axis measured at or after the tick, and is handed
// out once it is settled, that is once every axis has a frame measured
// after the anchor (so its nearest frame is known), has ended, or has
// stayed silent for one cycle plus `latency` (then it is marked missing).
// The cycle is the longest cycle time of the axes, as measured.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "station_axes/pairing.h"

namespace qx::station {

class TickPairer {
 public:
  // `fallbackCycle` until an axis' cycle time is known; `latency` is what
  // the frames may take from the sensor's process to this one.
  TickPairer(std::size_t axes, double start, double interval, double fallbackCycle = 0.1,
             double latency = 0.2);

  void Add(std::size_t axis, const AxisFrame& frame);
  // The axis sends nothing more: it no longer holds a pair back.
  void End(std::size_t axis);
  // The pairs of the ticks settled by `now`, in tick order.
  std::vector<Pair> Due(double now);

  double cycle() const;
  std::size_t ticks() const { return next_; }

 private:
  std::optional<double> Anchor(double tick) const;
  bool Settled(double anchor, double now) const;
  void Forget(double before);

  std::size_t axes_;
  double start_;
  double interval_;
  double fallback_;
  double latency_;
  std::size_t next_ = 0;  // the next tick to pair
  std::array<std::deque<AxisFrame>, kMaxAxes> recent_;
  std::array<bool, kMaxAxes> ended_{};
  std::array<double, kMaxAxes> cycle_{};  // 0 until known
};

}  // namespace qx::station

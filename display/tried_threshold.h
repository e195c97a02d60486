// The video threshold being tried offline on a replayed capture, drawn over
// the video graph as a third line beside the recorded profile and the
// threshold the sensor used.  It is drawn only across the evaluation window
// being tried, so the one line shows both.  Every redraw of the video graph
// (PlotVIDEOCurve) adds it while it is set.
#pragma once

#include <cstdint>

#include "com232/blocks.h"  // VideoArray

class TriedThreshold {
 public:
  // The line per profile point and the window in sensor pixels.
  void set(const VideoArray& line, std::int32_t windowBegin, std::int32_t windowEnd);
  void clear() { shown_ = false; }
  bool shown() const { return shown_; }
  const VideoArray& line() const { return line_; }
  // Adds the line to the video graph (nothing when not set).
  void plot() const;

 private:
  bool shown_ = false;
  VideoArray line_{};
  std::int32_t begin_ = 0, end_ = 0;
};

// The window's one tried threshold.
TriedThreshold& TheTriedThreshold();

// Blue, so it reads apart from the red profile and the green thresholds.
constexpr int kTriedThresholdColour = 0x0000FF;

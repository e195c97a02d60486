// What the displays keep between frames, in one object: the roll graph's
// history, the statistics of the current RUN and the threshold lines drawn
// over the video profile.
#pragma once

#include <array>

#include "com232/blocks.h"      // VideoArray
#include "display/statistics.h"  // MeasurementStatistics

struct DisplayState {
  // Roll-graph history: 100 samples of 6 values, sample 99 the newest.
  std::array<double, 600> arrayNORM{};
  // The accumulator of the current RUN.
  MeasurementStatistics runStatistics{};
  VideoArray thdArray{};     // fixed threshold line
  VideoArray thdArrayDYN{};  // AUTO candidate, or the RAW view's flat line
};

// The program's one set of displays.
DisplayState& Displays();

// The video profile and the threshold lines drawn over it: the fixed line,
// the profile the sensor stores (AUTO), and the candidate worked out on the
// PC.  Reading the stored curve back from the sensor, and drawing the video
// graph.
#pragma once

#include <array>
#include <cstdint>

#include "com232/blocks.h"  // VideoArray, adcbuf, thdArrayEE


// Every entry ADCMAX x percent / 100 (integer division).
void FillThresholdLine(VideoArray& line, std::uint16_t percent);
// Redraws the video graph: profile in red, threshold in dark green, and
// the threshold tried on a replay while one is set (tried_threshold.h).
void PlotVIDEOCurve(const VideoArray& video, const VideoArray& threshold,
                    const std::array<double, 256>& x);
// Puts the video graph in the graph area: the roll and spare graphs hidden.
void ShowVideoGraph();
// Reads the stored threshold curve (source = TARGET SWITCH) and redraws.
std::int32_t GetEEThreshold();

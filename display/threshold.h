// The video profile and the threshold lines drawn over it: the fixed line,
// the profile the sensor stores (AUTO), and the candidate worked out on the
// PC.  Reading the stored curve back from the sensor, and drawing the video
// graph.
#pragma once

#include <array>
#include <cstdint>

using VideoArray = std::array<std::uint16_t, 256>;

extern VideoArray adcbuf;       // video profile, 0..ADCMAX
extern VideoArray thdArray;     // fixed threshold line
extern VideoArray thdArrayEE;   // threshold profile as the sensor holds it
extern VideoArray thdArrayDYN;  // AUTO candidate, or the RAW view's flat line

// Every entry ADCMAX x percent / 100 (integer division).
void FillThresholdLine(VideoArray& line, std::uint16_t percent);
// Redraws the video graph: profile in red, threshold in dark green.
void PlotVIDEOCurve(const VideoArray& video, const VideoArray& threshold,
                    const std::array<double, 256>& x);
// Reads the stored threshold curve (source = TARGET SWITCH) and redraws.
std::int32_t GetEEThreshold();

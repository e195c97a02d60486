// The operator's handles on the video threshold: the V-THD slider, the
// VIDEO-THD-MODE ring and the TARGET SWITCH of the parameter set II panel.
// FIXED draws a horizontal line at a percentage of full scale; AUTO draws
// the stored profile and, while the slider moves, the candidate worked out
// from the profile seen when the slider was grabbed.
#pragma once

#include <cstdint>

#include "com232/blocks.h"  // VideoArray

// Every entry profile[i] x percent / 100 (integer division).
void FillCandidate(VideoArray& line, const VideoArray& profile, std::uint16_t percent);
// The slider commit: FIXED moves the line; AUTO adds the candidate line.
void ApplySliderThreshold();

int CC_SLIDEVideoThreshold(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPvthdmode(int panel, int control, int event, void* data, int e1, int e2);
int CC_BINSWTarget(int panel, int control, int event, void* data, int e1, int e2);

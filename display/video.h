// VIDEO mode: the live intensity profile of the CCD line with the video
// threshold.  Each cycle fetches one measured-value frame (so every display
// stays live) and then the profile in four blocks, and redraws the video
// graph once all four have arrived.  The RAW toggle shows the profile
// binarised against the threshold instead.
#pragma once

#include "com232/blocks.h"  // VideoArray

// The VIDEO loop; returns when it has ended and the controls are restored.
void PushVIDEO();

// Each sample above its threshold entry becomes ADCMAX - 1, every other 0.
void BinariseProfile(VideoArray& video, const VideoArray& threshold);
// The threshold line VIDEO draws for a VIDEO-THD-MODE ring value and the
// RAW toggle: FIXED thdArray; AUTO thdArrayEE, or thdArrayDYN with RAW on.
const VideoArray& VideoThresholdLine(int mode, bool raw);
// The line the profile is cut against with RAW on: thdArray or thdArrayEE.
const VideoArray& BinarisationLine(int mode);

int CC_BTNVideo(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGButtonRaw(int panel, int control, int event, void* data, int e1, int e2);
int CC_GRAPHRaw(int panel, int control, int event, void* data, int e1, int e2);
int CC_GRAPHVideo(int panel, int control, int event, void* data, int e1, int e2);
int CC_GRAPHData(int panel, int control, int event, void* data, int e1, int e2);

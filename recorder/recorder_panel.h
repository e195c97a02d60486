// The recorder panel's settings: the RS-232 mode ring and the controls it
// dims, the samples and interval fields with the estimated duration of a
// recording (and the service value of the interval field), the choice of
// the record file, and the elapsed-time displays.
#pragma once

#include <cstdint>

// Typed into the interval field, uncovers the X-FLASH WRITE control of the
// calibration panel and enables its sensor slope field.
constexpr double kServiceInterval = 8053;

// Start-up: the default record file in the file-path box, today's date.
void InitRecorder();


int CC_DROPrs232mode(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMsample(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMinctime(int panel, int control, int event, void* data, int e1, int e2);
int CC_PICBTNrecfile(int panel, int control, int event, void* data, int e1, int e2);

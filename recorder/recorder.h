// Recording: START runs the whole recording inside its callback, taking
// one sample per interval by polling the sensor (RS-232 mode STATIC(REC)) or
// one per frame the sensor sends on its own after an IN0 trigger (EXT-IN0),
// until the sample count is reached, STOP is pressed, the sensor does not
// answer or the record file cannot be written.
#pragma once

#include <cstdint>

// stop_flag after a recording that ended because a line could not be
// written to the record file (next to 1 stopped, 2 completed, 3 time-out).
constexpr std::int32_t kRecorderWriteError = 4;
// stop_flag of a recording that ended because the line was lost.
constexpr std::int32_t kRecorderLineLost = 5;

// True while a recording loop runs.
bool RecordingActive();

int CC_CBTNStartRecord(int panel, int control, int event, void* data, int e1, int e2);
int CC_PICBTNStopRecord(int panel, int control, int event, void* data, int e1, int e2);

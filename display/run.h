// RUN mode: the live loop of measured-value frames with the roll graph, the
// STOP procedure shared with VIDEO, the RESET of the analog-output maximum
// and minimum, and the roll graph's zoom.
#pragma once

#include <array>
#include <cstdint>

// Roll-graph history: 100 samples of 6 values, sample 99 the newest.

void PushRUN();
void PushSTOP();
// RUN without an operator (command line, services): runs the RUN loop until
// `samples` measured frames have been delivered (0: until something else
// stops it: stop_flag set, a time-out, a lost line).  Returns how many were
// delivered; stop_flag tells how it ended (1 stopped, -1 time-out).
std::uint64_t RunForSamples(std::uint64_t samples);
void PlotRAWGraph();
// RESET's exchange: the sensor clears the analog output's maximum and
// minimum (command 11).
void ResetAnalogOutput();

struct ZoomWindow {
  std::int32_t low;
  std::int32_t high;
};
// The roll graph's zoom window around the set point and the measured value.
ZoomWindow RollZoomWindow();

int CC_BTNRun(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNStop(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonReset(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGButtonZoom(int panel, int control, int event, void* data, int e1, int e2);

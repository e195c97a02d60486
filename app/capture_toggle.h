// The CAPTURE toggle of the main panel: the whole line into a capture file
// (capture/), from the moment it is pressed until it is released, the size
// cap stops it, or the program ends.
#pragma once

int CC_TOGGBTNCapture(int panel, int control, int event, void* data, int e1, int e2);

// Shows on the toggle whether a capture runs (one started by --capture, or
// one that stopped by itself), with `why` in the status field when given.
void ShowCaptureState(const char* why = nullptr);

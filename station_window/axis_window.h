// The other end of SET UP on the station panel: this program started as
// the full window of one station axis (`--station-axis N`, with its own
// settings file).  It tells the station window that started it which
// sensor it is connected to (the sensor line of station_axes/stream_line.h
// on standard output, each time the handshake names a sensor), and it
// closes as the operator would close it (settings written, line closed)
// when its standard input says "close" or ends: the station window is
// closing or has gone.  "raise" brings the window to the front.
#pragma once

namespace qx::station_window {

// Makes this program axis `axis` (1..3) of a station window; called before
// the window starts.
void RegisterAxisWindow(int axis);
// The axis this window is, 0 for an ordinary window.
int AxisWindowNumber();

}  // namespace qx::station_window

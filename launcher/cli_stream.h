// `--port DEVICE stream [--samples N] [--interval S]`: RUN without a
// window, one line per measured frame on standard output, flushed at once,
// so that another process (a station of several sensors) can read them as
// they come.  It ends after N frames (0: never), on SIGTERM or SIGINT, when
// standard output is closed, or when the sensor stops answering.
//
// The lines (tab-separated; the first two once, at the start):
//   sensor  DEVICE  IDENTIFICATION  FIRMWARE
//   time[s]  M-VALUE  E-LEFT  E-RIGHT  EDGES  M-VAL[um]  OK
//   12.345678  2048  1638  2457  2  20476  OK
// time is the machine's monotonic clock (CLOCK_MONOTONIC, the same in every
// process) when the frame was decoded; OK is OK, NOK, or - with no band.
// With --interval S the RUN loop still runs at full rate (the line keeps
// its pace) and only the first frame decoded at or after each tick of S
// seconds is written.
#pragma once

#include "launcher/cli_options.h"

namespace qx::cli {

int Stream(const Options& options);

}  // namespace qx::cli

// A station of two or three sensors measuring one product in different
// directions, run from the command line:
//
//   M-OPT-QX-Vizoz --port DEV1 --port DEV2 [--port DEV3] [--baud RATE ...] VERB
//     identify
//     record --samples N --interval S --out FILE [--force] [--station FILE]
//     reference --diameter UM [--samples N] [--station FILE]
//
// Each axis is this program run again as a child process on its own port
// (`--port DEV stream`, cli_stream.h): one owner per line, each line at its
// own pace, and a sensor that hangs stalls no other.  This process opens no
// line: it starts the axes, reads their lines, pairs their frames
// (station_axes/) and writes the station record.
#pragma once

namespace qx::cli {

// True when --port is given more than once.
bool StationWanted(int argc, char** argv);
// Parses, runs the verb over the axes' processes; the exit code.
int RunStation(int argc, char** argv);

}  // namespace qx::cli

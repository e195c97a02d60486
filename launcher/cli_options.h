// The command line without a window: which sensor (a serial device and a
// baud rate), which verb with its arguments, and the exit codes.
//
//   M-OPT-QX-Vizoz --port DEVICE [--baud RATE] VERB ...
//     identify
//     get ram|eeprom --to FILE [--force]
//     send --from FILE ram|eeprom
//     compare FILE [eeprom|ram]
//     record --samples N --interval S [--out FILE [--force]]
//     video [--out FILE [--force]]
//     stream [--samples N] [--interval S]          (cli_stream.h)
//   M-OPT-QX-Vizoz --port DEV1 --port DEV2 [--port DEV3] VERB ...  (cli_station_axes.h)
#pragma once

#include <string>

namespace qx::cli {

// Exit codes of the command line.
enum Exit : int {
  kOk = 0,
  kDiffers = 1,        // compare: the sensor and the file differ
  kUsage = 2,          // a wrong command line
  kBadPort = 3,        // the device cannot be opened
  kSilentSensor = 4,   // no answer within the time-out, or the line was lost
  kRefusedSensor = 5,  // another series, unsupported firmware or hardware
  kBadFile = 6,        // a parameter file that cannot be read or lacks fields
  kCannotWrite = 7,    // an output file exists (no --force) or cannot be written
  kCannotStart = 8,    // the program's panel file is missing
};

enum class Verb { Identify, Get, Send, Compare, Record, Video, Stream };

struct Options {
  std::string port;         // as given
  long baud = 19200;
  Verb verb = Verb::Identify;
  bool eeprom = false;      // get, send, compare: the memory
  std::string file;         // get --to, send --from, compare FILE, record/video --out
  bool force = false;       // replace an existing output file
  int samples = 0;          // record, stream (0: until stopped)
  double interval = 0.0;    // record, stream, seconds
};

// True when the arguments ask for the command line (--port is given).
bool Wanted(int argc, char** argv);
// False, with the reason, for a wrong command line.
bool Parse(int argc, char** argv, Options* options, std::string* error);

// The part of --help about the command line.
extern const char* const kUsageText;

}  // namespace qx::cli

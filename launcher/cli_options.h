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
//     publish --broker mqtt://HOST:PORT|mqtts://HOST:PORT [--prefix TOPIC]
//             [--samples N] [--spool DIR] [--username NAME] [--cafile FILE]
//             [--certfile FILE --keyfile FILE] [--drain-timeout S]
//   M-OPT-QX-Vizoz serve --config FILE     (the station service; no --port)
#pragma once

#include <cstdint>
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
  kNotDrained = 10,    // publish: measurements are still spooled at the end
  kBrokerRefused = 11, // publish: the broker refused the login or its certificate was not accepted
};

enum class Verb { Identify, Get, Send, Compare, Record, Video, Publish, Serve };

// publish: where to, and how long to wait for the spool at the end.
struct PublishOptions {
  std::string broker;  // as given; checked by ParseBrokerUrl
  std::string prefix;  // empty: qxvizoz/<host name>/COM<n>
  std::string spool;   // empty: the default folder
  std::string username;
  std::string caFile;
  std::string certFile;
  std::string keyFile;
  std::uint64_t samples = 0;   // 0: until stopped
  double drainTimeout = 30.0;  // seconds
};

struct Options {
  std::string port;         // as given
  long baud = 19200;
  Verb verb = Verb::Identify;
  bool eeprom = false;      // get, send, compare: the memory
  std::string file;         // get --to, send --from, compare FILE, record/video --out, serve --config
  bool force = false;       // replace an existing output file
  int samples = 0;          // record
  double interval = 0.0;    // record, seconds
  PublishOptions publish;
};

// True when the arguments ask for the command line (--port is given, or
// the first argument is serve).
bool Wanted(int argc, char** argv);
// False, with the reason, for a wrong command line.
bool Parse(int argc, char** argv, Options* options, std::string* error);

// The part of --help about the command line.
extern const char* const kUsageText;

}  // namespace qx::cli

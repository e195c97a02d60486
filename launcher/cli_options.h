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
//     study --reference UM --tolerance UM [--count N] [--report FILE.pdf] [--csv FILE] [--force]
//     station save|check|restore --profile FILE [--force]
//                                [--confirm-other-sensor] [--table]
//   Any verb: [--audit-log FILE] (where the writes to the sensor are logged)
//   M-OPT-QX-Vizoz --replay CAPTURE [--speed X] VERB ...   (cli_replay.h)
//     identify | get ... | video ... | info | retune --threshold P [--window B:E]
//   --capture FILE [--capture-cap MIB] with either: the line into a capture file
//     publish --broker mqtt://HOST:PORT|mqtts://HOST:PORT [--prefix TOPIC]
//             [--samples N] [--spool DIR] [--username NAME] [--cafile FILE]
//             [--certfile FILE --keyfile FILE] [--drain-timeout S]
//   M-OPT-QX-Vizoz serve --config FILE     (the station service; no --port)
//     stream [--samples N] [--interval S]          (cli_stream.h)
//   M-OPT-QX-Vizoz --port DEV1 --port DEV2 [--port DEV3] VERB ...  (cli_station_axes.h)
#pragma once

#include <cstdint>

#include <string>

namespace qx::cli {

// Exit codes of the command line.
enum Exit : int {
  kOk = 0,
  kDiffers = 1,        // compare: the sensor and the file differ; study: not capable
  kUsage = 2,          // a wrong command line
  kBadPort = 3,        // the device cannot be opened
  kSilentSensor = 4,   // no answer within the time-out, or the line was lost
  kRefusedSensor = 5,  // another series, unsupported firmware or hardware
  kBadFile = 6,        // a parameter file that cannot be read or lacks fields
  kCannotWrite = 7,    // an output file exists (no --force) or cannot be written
  kCannotStart = 8,    // the program's panel file is missing
  kBadProfile = 9,     // station: the profile is damaged, edited by hand, cut or lacks a field
  kOtherSensor = 10,   // station restore: another firmware or family, not confirmed
  kNotConfirmed = 11,  // station restore: a part reads back different from the profile
  kNotDrained = 10,    // publish: measurements are still spooled at the end (as kOtherSensor)
  kBrokerRefused = 11, // publish: the broker refused the login or its certificate (as kNotConfirmed)
};

enum class Verb { Identify, Get, Send, Compare, Record, Video, Study, Station, Info, Retune, Publish, Serve, Stream };
enum class StationAction { Save, Check, Restore };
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
  int samples = 0;          // record, stream (0: until stopped)
  double interval = 0.0;    // record, stream, seconds
  // study: the reference part's size and the tolerance (µm), how many
  // measurements, the report (PDF) and the values (CSV); file is unused.
  double reference = 0.0;
  double tolerance = 0.0;
  int count = 50;
  std::string report, csv;
  StationAction station = StationAction::Check;
  bool confirmOtherSensor = false;  // station restore: the second confirmation
  bool table = false;               // station restore: download the profile's table
  std::string auditLog;             // --audit-log: the audit log elsewhere
  std::string capture;      // --capture: the line into this capture file
  std::uint64_t captureCap = std::uint64_t{256} << 20;  // --capture-cap, bytes
  std::string replay;       // --replay: this capture in place of a device
  double speed = 0.0;       // --speed: replay pacing, 0 as fast as possible
  int threshold = -1;       // retune --threshold, percent
  int windowBegin = -1;     // retune --window, pixels (-1: the sensor's)
  int windowEnd = -1;
  PublishOptions publish;
};

// True when the arguments ask for the command line (--port is given,
// --replay with a verb, or the first argument is serve).
bool Wanted(int argc, char** argv);
// False, with the reason, for a wrong command line.
bool Parse(int argc, char** argv, Options* options, std::string* error);

// --capture, --capture-cap, --replay and --speed as given ("" when absent)
// into `options`; false with the reason.
bool ParseLineFiles(const std::string& capture, const std::string& cap, const std::string& replay,
                    const std::string& speed, Options* options, std::string* error);

// The part of --help about the command line.
const char* UsageText();

}  // namespace qx::cli

// The station's command line: reading it, identify, and the dispatch.
#include "launcher/cli_station_axes.h"

#include <QCommandLineParser>
#include <QStringList>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "launcher/cli_axis_process.h"
#include "launcher/cli_link.h"
#include "launcher/cli_options.h"
#include "launcher/cli_station_record.h"
#include "platform/install_dirs.h"
#include "station_axes/pairing.h"
#include "station_axes/stream_line.h"

namespace qx::cli {
namespace {

// The only rates --baud accepts; 19200 is used when --baud is absent.
constexpr std::array<long, 5> kBaudRates = {9600, 19200, 38400, 57600, 115200};
// Upper bound of --samples for both record and reference.
constexpr int kMaxSamples = 32000;
constexpr const char* kStationFileName = "QX-Station.ini";

// Stores the reason and returns false, so every parse check can end with return Fail(...).
bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// Both conversion and membership must hold: "4800" converts but is not listed, and "fast" does not
// convert, so each returns false.
bool Baud(const QString& text, long* baud) {
  bool ok = false;
  *baud = text.toLong(&ok);
  return ok && std::find(kBaudRates.begin(), kBaudRates.end(), *baud) != kBaudRates.end();
}

// Returns an empty string when the settings directory is unavailable or empty; record and
// reference then need --station (see the check near the end of ParseStation).
std::string DefaultStationFile() {
  std::array<char, 261> dir{};
  if (GetSettingsDir(dir.data()) < 0 || dir[0] == '\0') return {};
  return std::string(dir.data()) + "/" + kStationFileName;
}

bool ParseStation(int argc, char** argv, StationOptions* o, std::string* error) {
  QStringList arguments;
  // argv[0] is kept because QCommandLineParser::parse skips the first argument as the program
  // name.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  // With ParseAsOptions, options after the verb still count as options, as in "--port a --port b
  // record --samples 5".
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  const QCommandLineOption port("port", "", "DEVICE"), baud("baud", "", "RATE"), out("out", "", "FILE");
  const QCommandLineOption samples("samples", "", "N"), interval("interval", "", "S");
  const QCommandLineOption diameter("diameter", "", "UM"), station("station", "", "FILE"), force("force");
  const QCommandLineOption capture("capture", "", "FILE");
  parser.addOptions({port, baud, out, samples, interval, diameter, station, force, capture});
  if (!parser.parse(arguments)) return Fail(error, parser.errorText().toStdString());
  const QStringList ports = parser.values(port);
  // This tests only the upper bound; a single --port does not reach here, since StationWanted
  // requires more than one.
  if (ports.size() > static_cast<int>(qx::station::kMaxAxes))
    return Fail(error, "a station has two or three axes (--port given " + std::to_string(ports.size()) + " times)");
  for (const QString& p : ports) {
    if (p.isEmpty()) return Fail(error, "--port needs a device");
    o->ports.push_back(p.toStdString());
  }
  const QStringList bauds = parser.values(baud);
  // One --baud applies to every port, or there must be exactly one per port: two ports with three
  // rates is refused.
  if (bauds.size() > 1 && bauds.size() != ports.size())
    return Fail(error, "--baud once for every axis, or once for all");
  for (std::size_t i = 0; i < o->ports.size(); ++i) {
    long rate = 19200;
    if (!bauds.isEmpty() && !Baud(bauds.size() == 1 ? bauds[0] : bauds[static_cast<int>(i)], &rate))
      return Fail(error, "--baud takes 9600, 19200, 38400, 57600 or 115200");
    o->bauds.push_back(rate);
  }
  const QStringList words = parser.positionalArguments();
  o->verb = words.isEmpty() ? std::string() : words.first().toStdString();
  // Exactly one positional word is allowed: none gives "no verb", while two or more report the
  // first word as wrong use.
  if (words.size() != 1) return Fail(error, o->verb.empty() ? "no verb after --port" : "wrong use of '" + o->verb + "'");
  o->out = parser.value(out).toStdString();
  o->force = parser.isSet(force);
  o->capture = parser.value(capture).toStdString();
  // --capture given with an empty value is refused, not treated as absent.
  if (parser.isSet(capture) && o->capture.empty()) return Fail(error, "--capture needs a file");
  o->stationFile = parser.isSet(station) ? parser.value(station).toStdString() : DefaultStationFile();
  // The flags start true so an option that is not given passes its check. Unset values keep the
  // struct defaults (samples 0, interval 0), so a record without --samples fails the 1 to 32000
  // range check.
  bool okN = true, okS = true, okD = true;
  if (parser.isSet(samples)) o->samples = parser.value(samples).toInt(&okN);
  if (parser.isSet(interval)) o->interval = parser.value(interval).toDouble(&okS);
  if (parser.isSet(diameter)) o->diameter = parser.value(diameter).toDouble(&okD);
  // Options that belong only to record; --force counts here as well.
  const bool recordOptions = parser.isSet(out) || parser.isSet(interval) || o->force;
  if (o->verb == "identify") {
    if (recordOptions || parser.isSet(samples) || parser.isSet(diameter) || parser.isSet(station))
      return Fail(error, "identify takes no options");
  } else if (o->verb == "record") {
    if (parser.isSet(diameter)) return Fail(error, "--diameter goes with reference");
    if (!okN || o->samples < 1 || o->samples > kMaxSamples) return Fail(error, "record needs --samples 1 to 32000");
    if (!okS || !std::isfinite(o->interval) || o->interval < 0.1 || o->interval > 3600)
      return Fail(error, "record needs --interval 0.1 to 3600 (seconds)");
    if (o->out.empty()) return Fail(error, "a station record needs --out FILE");
  } else if (o->verb == "reference") {
    if (recordOptions) return Fail(error, "reference takes --diameter, --samples and --station");
    // Reference takes 50 samples per axis unless --samples is given.
    if (!parser.isSet(samples)) o->samples = 50;
    if (!okN || o->samples < 1 || o->samples > kMaxSamples) return Fail(error, "reference takes --samples 1 to 32000");
    if (!okD || !std::isfinite(o->diameter) || o->diameter <= 0)
      return Fail(error, "reference needs --diameter UM (the rod's diameter in micrometres)");
  } else {
    // Any verb other than identify, record or reference is refused in this several-port mode.
    return Fail(error, "wrong use of '" + o->verb + "' with several ports");
  }
  // Identify reads no station file, so only record and reference need a place for one.
  if (o->verb != "identify" && o->stationFile.empty()) return Fail(error, "no place for the station file; give --station FILE");
  return true;
}

// What axis `i`'s process is given after --port and --baud.
std::vector<std::string> AxisArgs(const StationOptions& o, std::size_t i, const char* verb) {
  // Each axis gets its own capture file, derived from the base name and the axis index.
  if (o.capture.empty()) return {verb};
  return {"--capture", qx::station::AxisCaptureFile(o.capture, i), verb};
}

// A capture is always a new file: one that is there already is refused
// before any axis starts, not taken for a sensor that did not connect.
bool CapturesAreNew(const StationOptions& o) {
  // F_OK only tests existence. The first axis file that already exists stops the run, before any
  // process is started.
  if (o.capture.empty()) return true;
  for (std::size_t i = 0; i < o.ports.size(); ++i)
    if (::access(qx::station::AxisCaptureFile(o.capture, i).c_str(), F_OK) == 0) {
      Say(qx::station::AxisCaptureFile(o.capture, i) + " exists; a capture is always a new file");
      return false;
    }
  return true;
}

// Every axis' identify, each from its own process, all at once.
int StationIdentify(const StationOptions& o) {
  // Every process is started before any is read, so the sensors identify in parallel. The outputs
  // are then collected one axis at a time, in port order.
  const std::string program = OwnProgramPath();
  std::array<AxisProcess, qx::station::kMaxAxes> axes;
  std::array<std::string, qx::station::kMaxAxes> text;
  for (std::size_t i = 0; i < o.ports.size(); ++i)
    if (!axes[i].Start(program, o.ports[i], o.bauds[i], AxisArgs(o, i, "identify"))) {
      Say("cannot start the process of axis " + std::to_string(i + 1));
      return kCannotStart;
    }
  int code = kOk;
  for (std::size_t i = 0; i < o.ports.size(); ++i) {
    std::vector<std::string> lines;
    // Its output ends when it does; a pipe that stays open is read on.
    while (axes[i].Read(&lines)) {
      // Read returning true means the pipe is still open; the 100 ms poll waits for more output
      // instead of spinning.
      pollfd p{axes[i].fd(), POLLIN, 0};
      ::poll(&p, 1, 100);
    }
    const int exit = axes[i].Reap(5.0);
    std::printf("Axis %zu: %s\n", i + 1, o.ports[i].c_str());
    if (exit != kOk) std::printf("MISSING\n");
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    // Only the first failing axis sets the code; a negative result from Reap becomes
    // kSilentSensor, and any other non-kOk exit is passed on as it is.
    if (code == kOk && exit != kOk) code = exit < 0 ? kSilentSensor : exit;
  }
  return code;
}

}  // namespace

// Both "--port X" and "--port=X" count, so two ports in either form select the station path, while
// a single --port does not.
bool StationWanted(int argc, char** argv) {
  int ports = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" || a.rfind("--port=", 0) == 0) ++ports;
  }
  return ports > 1;
}

int RunStation(int argc, char** argv) {
  StationOptions options;
  std::string error;
  if (!ParseStation(argc, argv, &options, &error)) {
    Say(error);
    std::fprintf(stderr, "\n%s", UsageText());
    return kUsage;
  }
  // Existing capture files are refused before any axis process starts.
  if (!CapturesAreNew(options)) return kCannotWrite;
  // Stays kUsage only for a verb not matched below, which ParseStation has already refused.
  int code = kUsage;
  if (options.verb == "identify") code = StationIdentify(options);
  else if (options.verb == "record") code = StationRecord(options);
  else if (options.verb == "reference") code = StationReference(options);
  std::fflush(stdout);
  return code;
}

}  // namespace qx::cli

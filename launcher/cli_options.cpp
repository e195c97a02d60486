// Reading the command line of the verbs.
#include "launcher/cli_options.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "publish/broker_url.h"

namespace qx::cli {

// One static literal, so the pointer stays valid; Run prints it on standard error after a parse
// error.
const char* UsageText() {
  return
    "Without a window, for scripts and station set-up:\n"
    "  M-OPT-QX-Vizoz --port DEVICE [--baud RATE] VERB ...\n"
    "  identify                       the identification and hardware type\n"
    "  get ram|eeprom --to FILE       both parameter sets into a parameter file\n"
    "  send --from FILE ram|eeprom    a parameter file into the sensor\n"
    "  compare FILE [eeprom|ram]      the sensor's EEPROM (or RAM) against a file;\n"
    "                                 the fields that differ on standard output\n"
    "  record --samples N --interval S [--out FILE]\n"
    "                                 a record file, or its lines on standard output\n"
    "  video [--out FILE]             one intensity profile as CSV\n"
    "  study --reference UM --tolerance UM [--count N] [--report FILE.pdf] [--csv FILE]\n"
    "                                 a type-1 gauge study of N (default 50, at most\n"
    "                                 10000; 10 or more for a verdict) measurements in\n"
    "                                 RUN: the figures and the verdict; exit status 0\n"
    "                                 capable, 1 not capable or no verdict\n"
    "  station save|check|restore --profile FILE\n"
    "                                 the station profile: save it from the sensor,\n"
    "                                 check the sensor against it (differences on\n"
    "                                 standard output), restore what differs;\n"
    "                                 restore takes --confirm-other-sensor for a\n"
    "                                 profile of another firmware or family and\n"
    "                                 --table to download the profile's table\n"
    "  --audit-log FILE               the audit log of writes to the sensor there\n"
    "  publish --broker mqtt://HOST:PORT|mqtts://HOST:PORT [--prefix TOPIC]\n"
    "          [--samples N] [--spool DIR] [--username NAME] [--cafile FILE]\n"
    "          [--certfile FILE --keyfile FILE] [--drain-timeout S]\n"
    "                                 RUN, each measurement spooled and published\n"
    "                                 (QoS 1); the password only from QX_MQTT_PASSWORD\n"
    "  M-OPT-QX-Vizoz serve --config FILE\n"
    "                                 the station service: RUN published for ever,\n"
    "                                 the device and the broker reconnected\n"
    "  stream [--samples N] [--interval S]\n"
    "                                 RUN: one line per measured frame until stopped\n"
    "  With --port given two or three times, a station of sensors measuring one\n"
    "  product (each axis runs as a process of its own; --capture FILE gives\n"
    "  one capture per axis, FILE.axis1, FILE.axis2, FILE.axis3):\n"
    "  identify                       every axis' identification\n"
    "  record --samples N --interval S --out FILE [--station FILE]\n"
    "                                 a station record: each axis' width, diameter,\n"
    "                                 ovality and pairing gap, a missing axis marked\n"
    "  reference --diameter UM [--samples N] [--station FILE]\n"
    "                                 station calibration on a reference rod\n"
    "  DEVICE is a serial device (/dev/ttyUSB0, ttyUSB0) or COMn as the window\n"
    "  maps it; RATE is 9600, 19200 (default), 38400, 57600 or 115200.  An\n"
    "  output file that exists is replaced only with --force.\n"
    "  M-OPT-QX-Vizoz --replay CAPTURE [--speed X] VERB ...\n"
    "                                 the verb against a capture file instead of a\n"
    "                                 device: identify, get, video, and\n"
    "  info                           what the capture holds\n"
    "  retune --threshold P [--window B:E]\n"
    "                                 its profiles cut with another video threshold\n"
    "  --capture FILE [--capture-cap MIB]\n"
    "                                 with any verb (or the window): every unit on\n"
    "                                 the line into a new capture file (cap 256 MiB)\n"
    "  X is 1 (recorded pace), 10, or max (default).\n"
    "  Exit status: 0 done; 1 compare found differences; 2 wrong command line;\n"
    "  3 the device cannot be opened; 4 the sensor does not answer (or the\n"
    "  line was lost); 5 the sensor is refused (another series, firmware or\n"
    "  hardware not supported); 6 the parameter file is unreadable or lacks\n"
    "  fields; 7 an output file cannot be written; 8 the program cannot start;\n"
    "  station: 1 the sensor differs from the profile; 9 the profile is damaged,\n"
    "  edited or lacks a field; 10 the profile is of another firmware or family\n"
    "  (restore without --confirm-other-sensor); 11 a part reads back different;\n"
    "  10 publish: measurements are still spooled (they go out with the next\n"
    "  run); 11 publish: the broker refused the login or its certificate.\n";
}

namespace {

// --baud is accepted only when it equals one of these exactly.
constexpr std::array<long, 5> kBaudRates = {9600, 19200, 38400, 57600, 115200};
// The upper bound of record's --samples.
constexpr int kMaxSamples = 32000;
// record's --interval must lie in [kMinInterval, kMaxInterval]; stream allows 0 up to
// kMaxInterval.
constexpr double kMinInterval = 0.1;
constexpr double kMaxInterval = 3600.0;
// Upper bound in µm for study's --reference and --tolerance.
constexpr double kMaxMicrometres = 1e6;
// Bounds of study's --count.
constexpr int kMinStudyCount = 1;
constexpr int kMaxStudyCount = 10000;

// Writes *eeprom only for "ram" or "eeprom"; any other word leaves it untouched and returns false,
// which the verb conditions use to reject the command line.
bool Memory(const QString& word, bool* eeprom) {
  if (word == "ram") *eeprom = false;
  else if (word == "eeprom") *eeprom = true;
  else return false;
  return true;
}

// The option texts as given; an option that was not set reads as an empty QString, which the
// checks below treat as "not given".
struct Parsed {
  QStringList words;  // the verb and its positional arguments
  QString to, from, out, samples, interval, baud, port, profile;
  QString reference, tolerance, count, report, csv;
  QString capture, captureCap, replay, speed, threshold, window;
  bool force = false, confirmOther = false, table = false;
  PublishOptions publish;  // its texts as given
  QString drain;
  // Set when any of the eight publish options appears, even with an empty value, so ReadVerb can
  // reject them with another verb.
  bool publishOptions = false;  // any option only publish takes
};

// Stores the reason and returns false, so callers can `return Fail(...)` in one step.
bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// study's options; the reason when one is wrong.
std::string ReadStudy(const Parsed& p, Options* o) {
  // The verb is set before the checks; on failure the caller reports the returned reason instead.
  o->verb = Verb::Study;
  // okN starts true so an absent --count keeps the value already in o->count; okR and okT start
  // false, so --reference and --tolerance are required, because an empty text does not convert.
  bool okR = false, okT = false, okN = true;
  o->reference = p.reference.toDouble(&okR);
  o->tolerance = p.tolerance.toDouble(&okT);
  if (!p.count.isEmpty()) o->count = p.count.toInt(&okN);
  // The isfinite test also turns away infinite and NaN values.
  if (!okR || !std::isfinite(o->reference) || o->reference < 0 || o->reference > kMaxMicrometres)
    return "study needs --reference 0 to 1000000 (µm)";
  if (!okT || !std::isfinite(o->tolerance) || o->tolerance <= 0 || o->tolerance > kMaxMicrometres)
    return "study needs --tolerance above 0 up to 1000000 (µm)";
  if (!okN || o->count < kMinStudyCount || o->count > kMaxStudyCount) return "study takes --count 1 to 10000";
  o->report = p.report.toStdString();
  o->csv = p.csv.toStdString();
  // Only a non-empty report name is compared, so two absent files pass.
  if (!o->report.empty() && o->report == o->csv) return "--report and --csv name the same file";
  return {};
}

// retune's threshold (percent) and evaluation window ("B:E" in pixels).
bool ReadRetune(const Parsed& p, Options* o, std::string* error) {
  bool ok = false;
  // An absent --threshold fails the conversion and so the range test.
  o->threshold = p.threshold.toInt(&ok);
  if (!ok || o->threshold < 1 || o->threshold > 99) return Fail(error, "retune needs --threshold 1 to 99 (percent)");
  // Without --window, windowBegin and windowEnd keep the values already in o.
  if (p.window.isEmpty()) return true;
  const QStringList ends = p.window.split(':');
  bool okB = false, okE = false;
  // Only "B:E" with exactly one colon sets the ok flags; "100:900" passes, while "900:100", "5" or
  // "1:2:3" fail.
  if (ends.size() == 2) {
    o->windowBegin = ends[0].toInt(&okB);
    o->windowEnd = ends[1].toInt(&okE);
  }
  if (!okB || !okE || o->windowBegin < 0 || o->windowEnd <= o->windowBegin || o->windowEnd > 65535)
    return Fail(error, "--window takes BEGIN:END in pixels, BEGIN below END");
  return true;
}

// Refuses any word after publish and every option of get, send, record, study, station and replay;
// its own options and --samples are read here.
bool ReadPublish(const Parsed& p, const QStringList& args, Options* o, std::string* error) {
  if (!args.isEmpty() || !p.to.isEmpty() || !p.from.isEmpty() || !p.out.isEmpty() || !p.interval.isEmpty() ||
      p.force || !p.replay.isEmpty() || !p.profile.isEmpty() || p.confirmOther || p.table ||
      !(p.reference.isEmpty() && p.tolerance.isEmpty() && p.count.isEmpty() && p.report.isEmpty() && p.csv.isEmpty()))
    return Fail(error, "wrong use of 'publish'");
  o->verb = Verb::Publish;
  o->publish = p.publish;
  // The broker URL must parse; the same parse at the CA check below then always yields a value.
  if (!ParseBrokerUrl(o->publish.broker))
    return Fail(error, "publish needs --broker mqtt://HOST:PORT or mqtts://HOST:PORT");
  if (!p.samples.isEmpty()) {
    bool ok = false;
    o->publish.samples = p.samples.toULongLong(&ok);
    // A count of 0 is refused, unlike stream's --samples.
    if (!ok || o->publish.samples == 0) return Fail(error, "--samples takes a count from 1");
  }
  if (!p.drain.isEmpty()) {
    bool ok = false;
    o->publish.drainTimeout = p.drain.toDouble(&ok);
    if (!ok || !std::isfinite(o->publish.drainTimeout) || o->publish.drainTimeout < 0 ||
        o->publish.drainTimeout > 86400)
      return Fail(error, "--drain-timeout takes 0 to 86400 (seconds)");
  }
  // TLS needs a CA file and plain MQTT refuses one: mqtts without --cafile fails, and so does mqtt
  // with it.
  if (ParseBrokerUrl(o->publish.broker)->tls ? o->publish.caFile.empty() : !o->publish.caFile.empty())
    return Fail(error, "--cafile goes with mqtts://, and mqtts:// needs it");
  // An empty prefix passes; "line/a" passes, "line/" and "a/+" fail.
  if (o->publish.prefix.find_first_of("+#") != std::string::npos || o->publish.prefix.starts_with('/') ||
      o->publish.prefix.ends_with('/'))
    return Fail(error, "--prefix takes a topic without wildcards (+ #) and without a leading or trailing /");
  if (o->publish.certFile.empty() != o->publish.keyFile.empty())
    return Fail(error, "--certfile and --keyfile go together");
  // A variable that is set but empty counts as no password and needs no username.
  if (const char* password = std::getenv("QX_MQTT_PASSWORD"); password && *password && o->publish.username.empty())
    return Fail(error, "QX_MQTT_PASSWORD is set but no --username was given");
  return true;
}

// The verb and its own arguments; no option of another verb.
bool ReadVerb(const Parsed& p, Options* o, std::string* error) {
  // The first positional word is the verb; the rest are its arguments.
  const QString verb = p.words.isEmpty() ? QString() : p.words.first();
  const QStringList args = p.words.mid(1);
  const bool fileOut = !p.out.isEmpty();
  const bool studyOptions = !(p.reference.isEmpty() && p.tolerance.isEmpty() && p.count.isEmpty() &&
                              p.report.isEmpty() && p.csv.isEmpty());
  // Each flag says whether the verb may take that option; an option given where its flag is false
  // makes only() false, and the verb falls through to the "wrong use" error (identify --out f
  // fails because fileOut is set and `out` is false).
  auto only = [&](bool to, bool from, bool out, bool record, bool study = false) {
    return (to || p.to.isEmpty()) && (from || p.from.isEmpty()) && (out || !fileOut) &&
           (record || (p.samples.isEmpty() && p.interval.isEmpty())) && (study || !studyOptions);
  };
  // Checked first so publish options after another verb get their own message.
  if (p.publishOptions && verb != "publish") return Fail(error, "--broker and its options go with publish");
  if (verb == "publish") return ReadPublish(p, args, o, error);
  if (verb == "identify" && args.isEmpty() && only(false, false, false, false)) {
    o->verb = Verb::Identify;
  } else if (verb == "get" && args.size() == 1 && Memory(args[0], &o->eeprom) && !p.to.isEmpty() &&
             only(true, false, false, false)) {
    // Memory in the condition has already set o->eeprom.
    o->verb = Verb::Get;
    o->file = p.to.toStdString();
  } else if (verb == "send" && args.size() == 1 && Memory(args[0], &o->eeprom) && !p.from.isEmpty() &&
             only(false, true, false, false)) {
    o->verb = Verb::Send;
    o->file = p.from.toStdString();
  } else if (verb == "compare" && (args.size() == 1 || (args.size() == 2 && Memory(args[1], &o->eeprom))) &&
             only(false, false, false, false)) {
    o->verb = Verb::Compare;
    // With one argument Memory never ran, so EEPROM is forced; "compare f ram" keeps the false
    // that Memory wrote.
    o->eeprom = args.size() == 1 || o->eeprom;
    o->file = args[0].toStdString();
  } else if (verb == "record" && args.isEmpty() && only(false, false, true, true)) {
    o->verb = Verb::Record;
    // An empty --out is kept as an empty file name.
    o->file = p.out.toStdString();
    bool okN = false, okS = false;
    // Both are required: an empty text fails to convert and ends in the error below.
    o->samples = p.samples.toInt(&okN);
    o->interval = p.interval.toDouble(&okS);
    if (!okN || o->samples < 1 || o->samples > kMaxSamples)
      return Fail(error, "record needs --samples 1 to 32000");
    if (!okS || !std::isfinite(o->interval) || o->interval < kMinInterval || o->interval > kMaxInterval)
      return Fail(error, "record needs --interval 0.1 to 3600 (seconds)");
  } else if (verb == "station" && args.size() == 1 && only(false, false, false, false) && !p.profile.isEmpty() &&
             (args[0] == "save" || args[0] == "check" || args[0] == "restore")) {
    // Returns early because the --profile check after the chain would refuse station's own option.
    o->verb = Verb::Station;
    o->station = args[0] == "save" ? StationAction::Save : args[0] == "check" ? StationAction::Check : StationAction::Restore;
    o->file = p.profile.toStdString();
    if ((p.confirmOther || p.table) && o->station != StationAction::Restore)
      return Fail(error, "--confirm-other-sensor and --table go with station restore");
    o->confirmOtherSensor = p.confirmOther;
    o->table = p.table;
    // --force goes only with save; the later --force check is skipped by the early return.
    if (p.force && o->station != StationAction::Save) return Fail(error, "--force goes with station save");
    o->force = p.force;
    return true;
  } else if (verb == "stream" && args.isEmpty() && only(false, false, false, true)) {
    o->verb = Verb::Stream;
    // The ok flags start true, so absent options keep the values already in o.
    bool okN = true, okS = true;
    if (!p.samples.isEmpty()) o->samples = p.samples.toInt(&okN);
    if (!p.interval.isEmpty()) o->interval = p.interval.toDouble(&okS);
    // 0 samples is allowed.
    if (!okN || o->samples < 0) return Fail(error, "stream takes --samples 0 or more (0: until stopped)");
    if (!okS || !std::isfinite(o->interval) || o->interval < 0 || o->interval > kMaxInterval)
      return Fail(error, "stream takes --interval 0 to 3600 (seconds)");
  } else if (verb == "video" && args.isEmpty() && only(false, false, true, false)) {
    o->verb = Verb::Video;
    o->file = p.out.toStdString();
  } else if (verb == "study" && args.isEmpty() && only(false, false, false, false, true)) {
    // ReadStudy sets the verb and returns the reason on failure.
    if (const std::string why = ReadStudy(p, o); !why.empty()) return Fail(error, why);
  } else if (verb == "info" && args.isEmpty() && !p.replay.isEmpty() && only(false, false, false, false)) {
    o->verb = Verb::Info;
  } else if (verb == "retune" && args.isEmpty() && !p.replay.isEmpty() && only(false, false, false, false)) {
    o->verb = Verb::Retune;
    // ReadRetune has already written the error.
    if (!ReadRetune(p, o, error)) return false;
  } else {
    // station gets a message of its own when its action or --profile is wrong or missing.
    if (verb == "station") return Fail(error, "station takes save, check or restore and --profile FILE");
    return Fail(error, verb.isEmpty() ? "no verb after --port" : "wrong use of '" + verb.toStdString() + "'");
  }
  // Reached by every verb but publish and station, so --profile, --confirm-other-sensor and
  // --table are refused for all of them.
  if (!p.profile.isEmpty() || p.confirmOther || p.table) return Fail(error, "--profile goes with station");
  // These five verbs are refused with --replay.
  if (!p.replay.isEmpty() && (o->verb == Verb::Send || o->verb == Verb::Compare || o->verb == Verb::Record ||
                              o->verb == Verb::Study || o->verb == Verb::Station))
    return Fail(error, "'" + verb.toStdString() + "' does not run against a capture");
  if (o->verb != Verb::Retune && (!p.threshold.isEmpty() || !p.window.isEmpty()))
    return Fail(error, "--threshold and --window go with retune");
  // --force is allowed with get, with any verb given --out, and with study's --report or --csv;
  // "identify --force" fails.
  if (p.force && !(o->verb == Verb::Get || fileOut || !o->report.empty() || !o->csv.empty())) return Fail(error, "--force goes with an output file");
  o->force = p.force;
  return true;
}

// Only converts the texts; the checks are in ParseLineFiles.
bool ReadLineFiles(const Parsed& p, Options* o, std::string* error) {
  return ParseLineFiles(p.capture.toStdString(), p.captureCap.toStdString(), p.replay.toStdString(),
                        p.speed.toStdString(), o, error);
}

}  // namespace

bool ParseLineFiles(const std::string& capture, const std::string& cap, const std::string& replay,
                    const std::string& speed, Options* o, std::string* error) {
  // Stored before the checks, so o holds them even when a check below fails.
  o->capture = capture;
  o->replay = replay;
  if (!cap.empty()) {
    bool ok = false;
    const qulonglong mib = QString::fromStdString(cap).toULongLong(&ok);
    // Example: "256" gives 256 MiB; "0" or anything above 1048576 is refused.
    if (!ok || mib < 1 || mib > 1024 * 1024) return Fail(error, "--capture-cap takes 1 to 1048576 (MiB)");
    if (capture.empty()) return Fail(error, "--capture-cap goes with --capture");
    // MiB to bytes by a shift of 20: 256 becomes 268435456.
    o->captureCap = std::uint64_t{mib} << 20;
  }
  if (!speed.empty()) {
    bool ok = false;
    // "max" becomes 0.0; any other number from 0.01 to 1000 is accepted.
    o->speed = speed == "max" ? 0.0 : QString::fromStdString(speed).toDouble(&ok);
    // Written as !(a && b) so that NaN also fails.
    if (speed != "max" && (!ok || !(o->speed >= 0.01 && o->speed <= 1000.0)))
      return Fail(error, "--speed takes 1, 10 (times the recorded pace) or max");
    if (replay.empty()) return Fail(error, "--speed goes with --replay");
  }
  // Capturing into the file being replayed is refused.
  if (!replay.empty() && replay == capture) return Fail(error, "--capture and --replay name the same file");
  return true;
}

// True for "serve" as the first argument, for any --port, or for --replay together with a word
// that is not an option.
bool Wanted(int argc, char** argv) {
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == "serve") return true;
  // Options that take a value as the next argument.
  const QStringList valued = {"--port", "--baud", "--to", "--from", "--out", "--samples", "--interval",
                              "--capture", "--capture-cap", "--replay", "--speed", "--threshold",
                              "--window", "--broker", "--prefix", "--spool", "--username", "--cafile",
                              "--certfile", "--keyfile", "--drain-timeout", "--config", "--reference",
                              "--tolerance", "--count", "--report", "--csv", "--profile", "--audit-log", "--model", "--script", "--view", "--screenshot"};
  bool replay = false, word = false;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == "--port" || a.startsWith("--port=")) return true;
    if (a == "--replay" || a.startsWith("--replay=")) replay = true;
    // Skips the value after an option that takes one, so a file name is not taken for the verb;
    // "--replay cap info" is true, "--replay cap" alone false.
    if (valued.contains(a)) ++i;
    else if (!a.startsWith("-")) word = true;
  }
  return replay && word;
}

bool Parse(int argc, char** argv, Options* options, std::string* error) {
  QStringList arguments;
  // argv[0] is kept because QCommandLineParser::parse takes its first entry as the program name.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  // Options may follow the verb, as in "get ram --to f".
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  const QCommandLineOption port("port", "", "DEVICE"), baud("baud", "", "RATE");
  const QCommandLineOption to("to", "", "FILE"), from("from", "", "FILE"), out("out", "", "FILE");
  const QCommandLineOption samples("samples", "", "N"), interval("interval", "", "S");
  const QCommandLineOption force("force");
  const QCommandLineOption reference("reference", "", "UM"), tolerance("tolerance", "", "UM"),
      count("count", "", "N"), report("report", "", "FILE"), csv("csv", "", "FILE");
  const QCommandLineOption profile("profile", "", "FILE"), auditLog("audit-log", "", "FILE");
  const QCommandLineOption confirmOther("confirm-other-sensor"), table("table");
  const QCommandLineOption capture("capture", "", "FILE"), captureCap("capture-cap", "", "MIB");
  const QCommandLineOption replay("replay", "", "FILE"), speed("speed", "", "X");
  const QCommandLineOption threshold("threshold", "", "P"), window("window", "", "B:E");
  parser.addOptions({port, baud, to, from, out, samples, interval, force, reference, tolerance, count, report, csv,
                     profile, auditLog, confirmOther, table, capture, captureCap, replay, speed, threshold, window});
  const QCommandLineOption broker("broker", "", "URL"), prefix("prefix", "", "TOPIC"), spool("spool", "", "DIR");
  const QCommandLineOption username("username", "", "NAME"), cafile("cafile", "", "FILE");
  const QCommandLineOption certfile("certfile", "", "FILE"), keyfile("keyfile", "", "FILE");
  const QCommandLineOption drain("drain-timeout", "", "S"), config("config", "", "FILE");
  parser.addOptions({broker, prefix, spool, username, cafile, certfile, keyfile, drain, config});
  // An unknown option or a missing value ends here with the parser's own message.
  if (!parser.parse(arguments)) return Fail(error, parser.errorText().toStdString());
  // serve takes its port and everything else from its configuration file.
  if (!parser.positionalArguments().isEmpty() && parser.positionalArguments().first() == "serve") {
    // optionNames lists each option that was given, so "serve --config f --port x" has two names
    // and is refused.
    if (parser.positionalArguments().size() != 1 || !parser.isSet(config) || parser.value(config).isEmpty() ||
        parser.optionNames().size() != 1)
      return Fail(error, "serve takes --config FILE and nothing else");
    options->verb = Verb::Serve;
    options->file = parser.value(config).toStdString();
    return true;
  }
  // --config with any other verb is refused before the other options are read.
  if (parser.isSet(config)) return Fail(error, "--config goes with serve");
  Parsed p;
  p.words = parser.positionalArguments();
  p.port = parser.value(port);
  p.baud = parser.value(baud);
  p.to = parser.value(to);
  p.from = parser.value(from);
  p.out = parser.value(out);
  p.samples = parser.value(samples);
  p.interval = parser.value(interval);
  p.force = parser.isSet(force);
  p.publish.broker = parser.value(broker).toStdString();
  p.publish.prefix = parser.value(prefix).toStdString();
  p.publish.spool = parser.value(spool).toStdString();
  p.publish.username = parser.value(username).toStdString();
  p.publish.caFile = parser.value(cafile).toStdString();
  p.publish.certFile = parser.value(certfile).toStdString();
  p.publish.keyFile = parser.value(keyfile).toStdString();
  p.drain = parser.value(drain);
  // publishOptions becomes true when any one of these eight is set.
  for (const auto* o : {&broker, &prefix, &spool, &username, &cafile, &certfile, &keyfile, &drain})
    p.publishOptions = p.publishOptions || parser.isSet(*o);
  p.reference = parser.value(reference);
  p.tolerance = parser.value(tolerance);
  p.count = parser.value(count);
  p.report = parser.value(report);
  p.csv = parser.value(csv);
  p.profile = parser.value(profile);
  p.confirmOther = parser.isSet(confirmOther);
  p.table = parser.isSet(table);
  // --audit-log is read for every verb but must not be empty.
  if (parser.isSet(auditLog) && parser.value(auditLog).isEmpty()) return Fail(error, "--audit-log needs a file");
  options->auditLog = parser.value(auditLog).toStdString();
  p.capture = parser.value(capture);
  p.captureCap = parser.value(captureCap);
  p.replay = parser.value(replay);
  p.speed = parser.value(speed);
  p.threshold = parser.value(threshold);
  p.window = parser.value(window);
  // The capture and replay options are checked before the port.
  if (!ReadLineFiles(p, options, error)) return false;
  if (!p.port.isEmpty() && !p.replay.isEmpty()) return Fail(error, "--port and --replay exclude each other");
  if (p.port.isEmpty() && p.replay.isEmpty()) return Fail(error, "--port needs a device");
  // With --replay the port is the fixed name "COM1", since no device is given.
  options->port = p.replay.isEmpty() ? p.port.toStdString() : "COM1";
  // Without --baud, options->baud keeps its preset value.
  if (parser.isSet(baud)) {
    bool ok = false;
    options->baud = p.baud.toLong(&ok);
    if (!ok || std::find(kBaudRates.begin(), kBaudRates.end(), options->baud) == kBaudRates.end())
      return Fail(error, "--baud takes 9600, 19200, 38400, 57600 or 115200");
  }
  // The verb is read last, after every shared option has been checked.
  return ReadVerb(p, options, error);
}

}  // namespace qx::cli

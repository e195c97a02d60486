// Reading the command line of the verbs.
#include "launcher/cli_options.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace qx::cli {

const char* const kUsageText =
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
    "  DEVICE is a serial device (/dev/ttyUSB0, ttyUSB0) or COMn as the window\n"
    "  maps it; RATE is 9600, 19200 (default), 38400, 57600 or 115200.  An\n"
    "  output file that exists is replaced only with --force.\n"
    "  Exit status: 0 done; 1 compare found differences; 2 wrong command line;\n"
    "  3 the device cannot be opened; 4 the sensor does not answer (or the\n"
    "  line was lost); 5 the sensor is refused (another series, firmware or\n"
    "  hardware not supported); 6 the parameter file is unreadable or lacks\n"
    "  fields; 7 an output file cannot be written; 8 the program cannot start;\n"
    "  station: 1 the sensor differs from the profile; 9 the profile is damaged,\n"
    "  edited or lacks a field; 10 the profile is of another firmware or family\n"
    "  (restore without --confirm-other-sensor); 11 a part reads back different.\n";

namespace {

constexpr std::array<long, 5> kBaudRates = {9600, 19200, 38400, 57600, 115200};
constexpr int kMaxSamples = 32000;
constexpr double kMinInterval = 0.1;
constexpr double kMaxInterval = 3600.0;
constexpr double kMaxMicrometres = 1e6;
constexpr int kMinStudyCount = 1;
constexpr int kMaxStudyCount = 10000;

bool Memory(const QString& word, bool* eeprom) {
  if (word == "ram") *eeprom = false;
  else if (word == "eeprom") *eeprom = true;
  else return false;
  return true;
}

struct Parsed {
  QStringList words;  // the verb and its positional arguments
  QString to, from, out, samples, interval, baud, port, profile;
  QString reference, tolerance, count, report, csv;
  bool force = false, confirmOther = false, table = false;
};

bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// study's options; the reason when one is wrong.
std::string ReadStudy(const Parsed& p, Options* o) {
  o->verb = Verb::Study;
  bool okR = false, okT = false, okN = true;
  o->reference = p.reference.toDouble(&okR);
  o->tolerance = p.tolerance.toDouble(&okT);
  if (!p.count.isEmpty()) o->count = p.count.toInt(&okN);
  if (!okR || !std::isfinite(o->reference) || o->reference < 0 || o->reference > kMaxMicrometres)
    return "study needs --reference 0 to 1000000 (µm)";
  if (!okT || !std::isfinite(o->tolerance) || o->tolerance <= 0 || o->tolerance > kMaxMicrometres)
    return "study needs --tolerance above 0 up to 1000000 (µm)";
  if (!okN || o->count < kMinStudyCount || o->count > kMaxStudyCount) return "study takes --count 1 to 10000";
  o->report = p.report.toStdString();
  o->csv = p.csv.toStdString();
  if (!o->report.empty() && o->report == o->csv) return "--report and --csv name the same file";
  return {};
}

// The verb and its own arguments; no option of another verb.
bool ReadVerb(const Parsed& p, Options* o, std::string* error) {
  const QString verb = p.words.isEmpty() ? QString() : p.words.first();
  const QStringList args = p.words.mid(1);
  const bool fileOut = !p.out.isEmpty();
  const bool studyOptions = !(p.reference.isEmpty() && p.tolerance.isEmpty() && p.count.isEmpty() &&
                              p.report.isEmpty() && p.csv.isEmpty());
  auto only = [&](bool to, bool from, bool out, bool record, bool study = false) {
    return (to || p.to.isEmpty()) && (from || p.from.isEmpty()) && (out || !fileOut) &&
           (record || (p.samples.isEmpty() && p.interval.isEmpty())) && (study || !studyOptions);
  };
  if (verb == "identify" && args.isEmpty() && only(false, false, false, false)) {
    o->verb = Verb::Identify;
  } else if (verb == "get" && args.size() == 1 && Memory(args[0], &o->eeprom) && !p.to.isEmpty() &&
             only(true, false, false, false)) {
    o->verb = Verb::Get;
    o->file = p.to.toStdString();
  } else if (verb == "send" && args.size() == 1 && Memory(args[0], &o->eeprom) && !p.from.isEmpty() &&
             only(false, true, false, false)) {
    o->verb = Verb::Send;
    o->file = p.from.toStdString();
  } else if (verb == "compare" && (args.size() == 1 || (args.size() == 2 && Memory(args[1], &o->eeprom))) &&
             only(false, false, false, false)) {
    o->verb = Verb::Compare;
    o->eeprom = args.size() == 1 || o->eeprom;
    o->file = args[0].toStdString();
  } else if (verb == "record" && args.isEmpty() && only(false, false, true, true)) {
    o->verb = Verb::Record;
    o->file = p.out.toStdString();
    bool okN = false, okS = false;
    o->samples = p.samples.toInt(&okN);
    o->interval = p.interval.toDouble(&okS);
    if (!okN || o->samples < 1 || o->samples > kMaxSamples)
      return Fail(error, "record needs --samples 1 to 32000");
    if (!okS || !std::isfinite(o->interval) || o->interval < kMinInterval || o->interval > kMaxInterval)
      return Fail(error, "record needs --interval 0.1 to 3600 (seconds)");
  } else if (verb == "station" && args.size() == 1 && only(false, false, false, false) && !p.profile.isEmpty() &&
             (args[0] == "save" || args[0] == "check" || args[0] == "restore")) {
    o->verb = Verb::Station;
    o->station = args[0] == "save" ? StationAction::Save : args[0] == "check" ? StationAction::Check : StationAction::Restore;
    o->file = p.profile.toStdString();
    if ((p.confirmOther || p.table) && o->station != StationAction::Restore)
      return Fail(error, "--confirm-other-sensor and --table go with station restore");
    o->confirmOtherSensor = p.confirmOther;
    o->table = p.table;
    if (p.force && o->station != StationAction::Save) return Fail(error, "--force goes with station save");
    o->force = p.force;
    return true;
  } else if (verb == "video" && args.isEmpty() && only(false, false, true, false)) {
    o->verb = Verb::Video;
    o->file = p.out.toStdString();
  } else if (verb == "study" && args.isEmpty() && only(false, false, false, false, true)) {
    if (const std::string why = ReadStudy(p, o); !why.empty()) return Fail(error, why);
  } else {
    if (verb == "station") return Fail(error, "station takes save, check or restore and --profile FILE");
    return Fail(error, verb.isEmpty() ? "no verb after --port" : "wrong use of '" + verb.toStdString() + "'");
  }
  if (!p.profile.isEmpty() || p.confirmOther || p.table) return Fail(error, "--profile goes with station");
  if (p.force && !(o->verb == Verb::Get || fileOut || !o->report.empty() || !o->csv.empty())) return Fail(error, "--force goes with an output file");
  o->force = p.force;
  return true;
}

}  // namespace

bool Wanted(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == "--port" || a.startsWith("--port=")) return true;
  }
  return false;
}

bool Parse(int argc, char** argv, Options* options, std::string* error) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  const QCommandLineOption port("port", "", "DEVICE"), baud("baud", "", "RATE");
  const QCommandLineOption to("to", "", "FILE"), from("from", "", "FILE"), out("out", "", "FILE");
  const QCommandLineOption samples("samples", "", "N"), interval("interval", "", "S");
  const QCommandLineOption force("force");
  const QCommandLineOption reference("reference", "", "UM"), tolerance("tolerance", "", "UM"),
      count("count", "", "N"), report("report", "", "FILE"), csv("csv", "", "FILE");
  const QCommandLineOption profile("profile", "", "FILE"), auditLog("audit-log", "", "FILE");
  const QCommandLineOption confirmOther("confirm-other-sensor"), table("table");
  parser.addOptions({port, baud, to, from, out, samples, interval, force, reference, tolerance, count, report, csv,
                     profile, auditLog, confirmOther, table});
  if (!parser.parse(arguments)) return Fail(error, parser.errorText().toStdString());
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
  p.reference = parser.value(reference);
  p.tolerance = parser.value(tolerance);
  p.count = parser.value(count);
  p.report = parser.value(report);
  p.csv = parser.value(csv);
  p.profile = parser.value(profile);
  p.confirmOther = parser.isSet(confirmOther);
  p.table = parser.isSet(table);
  if (parser.isSet(auditLog) && parser.value(auditLog).isEmpty()) return Fail(error, "--audit-log needs a file");
  options->auditLog = parser.value(auditLog).toStdString();
  if (p.port.isEmpty()) return Fail(error, "--port needs a device");
  options->port = p.port.toStdString();
  if (parser.isSet(baud)) {
    bool ok = false;
    options->baud = p.baud.toLong(&ok);
    if (!ok || std::find(kBaudRates.begin(), kBaudRates.end(), options->baud) == kBaudRates.end())
      return Fail(error, "--baud takes 9600, 19200, 38400, 57600 or 115200");
  }
  return ReadVerb(p, options, error);
}

}  // namespace qx::cli

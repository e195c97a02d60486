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
    "  publish --broker mqtt://HOST:PORT|mqtts://HOST:PORT [--prefix TOPIC]\n"
    "          [--samples N] [--spool DIR] [--username NAME] [--cafile FILE]\n"
    "          [--certfile FILE --keyfile FILE] [--drain-timeout S]\n"
    "                                 RUN, each measurement spooled and published\n"
    "                                 (QoS 1); the password only from QX_MQTT_PASSWORD\n"
    "  M-OPT-QX-Vizoz serve --config FILE\n"
    "                                 the station service: RUN published for ever,\n"
    "                                 the device and the broker reconnected\n"
    "  DEVICE is a serial device (/dev/ttyUSB0, ttyUSB0) or COMn as the window\n"
    "  maps it; RATE is 9600, 19200 (default), 38400, 57600 or 115200.  An\n"
    "  output file that exists is replaced only with --force.\n"
    "  Exit status: 0 done; 1 compare found differences; 2 wrong command line;\n"
    "  3 the device cannot be opened; 4 the sensor does not answer (or the\n"
    "  line was lost); 5 the sensor is refused (another series, firmware or\n"
    "  hardware not supported); 6 the parameter file is unreadable or lacks\n"
    "  fields; 7 an output file cannot be written; 8 the program cannot start;\n"
    "  10 publish: measurements are still spooled (they go out with the next\n"
    "  run); 11 publish: the broker refused the login or its certificate.\n";

namespace {

constexpr std::array<long, 5> kBaudRates = {9600, 19200, 38400, 57600, 115200};
constexpr int kMaxSamples = 32000;
constexpr double kMinInterval = 0.1;
constexpr double kMaxInterval = 3600.0;

bool Memory(const QString& word, bool* eeprom) {
  if (word == "ram") *eeprom = false;
  else if (word == "eeprom") *eeprom = true;
  else return false;
  return true;
}

struct Parsed {
  QStringList words;  // the verb and its positional arguments
  QString to, from, out, samples, interval, baud, port;
  bool force = false;
  PublishOptions publish;  // its texts as given
  QString drain;
  bool publishOptions = false;  // any option only publish takes
};

bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

bool ReadPublish(const Parsed& p, const QStringList& args, Options* o, std::string* error) {
  if (!args.isEmpty() || !p.to.isEmpty() || !p.from.isEmpty() || !p.out.isEmpty() || !p.interval.isEmpty() ||
      p.force)
    return Fail(error, "wrong use of 'publish'");
  o->verb = Verb::Publish;
  o->publish = p.publish;
  if (!ParseBrokerUrl(o->publish.broker))
    return Fail(error, "publish needs --broker mqtt://HOST:PORT or mqtts://HOST:PORT");
  if (!p.samples.isEmpty()) {
    bool ok = false;
    o->publish.samples = p.samples.toULongLong(&ok);
    if (!ok || o->publish.samples == 0) return Fail(error, "--samples takes a count from 1");
  }
  if (!p.drain.isEmpty()) {
    bool ok = false;
    o->publish.drainTimeout = p.drain.toDouble(&ok);
    if (!ok || !std::isfinite(o->publish.drainTimeout) || o->publish.drainTimeout < 0 ||
        o->publish.drainTimeout > 86400)
      return Fail(error, "--drain-timeout takes 0 to 86400 (seconds)");
  }
  if (ParseBrokerUrl(o->publish.broker)->tls ? o->publish.caFile.empty() : !o->publish.caFile.empty())
    return Fail(error, "--cafile goes with mqtts://, and mqtts:// needs it");
  if (o->publish.prefix.find_first_of("+#") != std::string::npos || o->publish.prefix.starts_with('/') ||
      o->publish.prefix.ends_with('/'))
    return Fail(error, "--prefix takes a topic without wildcards (+ #) and without a leading or trailing /");
  if (o->publish.certFile.empty() != o->publish.keyFile.empty())
    return Fail(error, "--certfile and --keyfile go together");
  if (const char* password = std::getenv("QX_MQTT_PASSWORD"); password && *password && o->publish.username.empty())
    return Fail(error, "QX_MQTT_PASSWORD is set but no --username was given");
  return true;
}

// The verb and its own arguments; no option of another verb.
bool ReadVerb(const Parsed& p, Options* o, std::string* error) {
  const QString verb = p.words.isEmpty() ? QString() : p.words.first();
  const QStringList args = p.words.mid(1);
  const bool fileOut = !p.out.isEmpty();
  auto only = [&](bool to, bool from, bool out, bool record) {
    return (to || p.to.isEmpty()) && (from || p.from.isEmpty()) && (out || !fileOut) &&
           (record || (p.samples.isEmpty() && p.interval.isEmpty()));
  };
  if (p.publishOptions && verb != "publish") return Fail(error, "--broker and its options go with publish");
  if (verb == "publish") return ReadPublish(p, args, o, error);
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
  } else if (verb == "video" && args.isEmpty() && only(false, false, true, false)) {
    o->verb = Verb::Video;
    o->file = p.out.toStdString();
  } else {
    return Fail(error, verb.isEmpty() ? "no verb after --port" : "wrong use of '" + verb.toStdString() + "'");
  }
  if (p.force && !(o->verb == Verb::Get || fileOut)) return Fail(error, "--force goes with an output file");
  o->force = p.force;
  return true;
}

}  // namespace

bool Wanted(int argc, char** argv) {
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == "serve") return true;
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
  const QCommandLineOption broker("broker", "", "URL"), prefix("prefix", "", "TOPIC"), spool("spool", "", "DIR");
  const QCommandLineOption username("username", "", "NAME"), cafile("cafile", "", "FILE");
  const QCommandLineOption certfile("certfile", "", "FILE"), keyfile("keyfile", "", "FILE");
  const QCommandLineOption drain("drain-timeout", "", "S"), config("config", "", "FILE");
  parser.addOptions({port, baud, to, from, out, samples, interval, force});
  parser.addOptions({broker, prefix, spool, username, cafile, certfile, keyfile, drain, config});
  if (!parser.parse(arguments)) return Fail(error, parser.errorText().toStdString());
  // serve takes its port and everything else from its configuration file.
  if (!parser.positionalArguments().isEmpty() && parser.positionalArguments().first() == "serve") {
    if (parser.positionalArguments().size() != 1 || !parser.isSet(config) || parser.value(config).isEmpty() ||
        parser.optionNames().size() != 1)
      return Fail(error, "serve takes --config FILE and nothing else");
    options->verb = Verb::Serve;
    options->file = parser.value(config).toStdString();
    return true;
  }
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
  for (const auto* o : {&broker, &prefix, &spool, &username, &cafile, &certfile, &keyfile, &drain})
    p.publishOptions = p.publishOptions || parser.isSet(*o);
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

// serve: the station service.  Reads its configuration file, then runs
// for ever: RUN without a window, every measurement spooled and published,
// the sensor connected again when its line comes back and the broker when
// it comes back (the publisher's own thread).  It tells systemd when it is
// ready, that it is alive (the watchdog, while RUN delivers and while it
// waits for the sensor) and how it is doing (STATUS=), through sd_notify;
// its messages go to standard error, that is the journal.  SIGTERM ends it
// cleanly.
//
// The configuration file:
//   [STATION]
//   Port = /dev/ttyUSB0        (or COMn)
//   Baud = 115200
//   [MQTT]
//   Broker = mqtts://broker.plant:8883
//   Prefix, CA file, Certificate file, Key file, User name, Spool,
//   Spool cap MiB as in the settings file; Password only when the file is
//   readable by its owner alone (or QX_MQTT_PASSWORD in the environment).
//   [RECORD]                   (optional)
//   File = /var/lib/station/RECORD.DAT
//   Max MiB = 512              (recording stops there; none: no cap)
#include <systemd/sd-daemon.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/run.h"
#include "launcher/cli_end.h"
#include "launcher/cli_link.h"
#include "launcher/cli_verbs.h"
#include "platform/ini.h"
#include "platform/rs232.h"
#include "publish/broker_url.h"
#include "publish/mqtt_settings.h"
#include "publish/publish_sink.h"
#include "publish/publisher.h"
#include "publish/spool.h"
#include "recorder/record_sink.h"
#include "session/publish_feeds.h"

namespace qx::cli {
namespace {

constexpr double kFirstAnswerSeconds = 5.0;
constexpr double kSensorRetrySeconds = 2.0;
constexpr double kEndDrainSeconds = 2.0;
constexpr std::array<long, 5> kBaudRates = {9600, 19200, 38400, 57600, 115200};

// sd_notify with the watchdog's pace: pings at half its interval, each with
// the current status.  Without systemd (no NOTIFY_SOCKET) every call is a
// no-op.
class ServiceNotifier : public MeasurementSink {
 public:
  ServiceNotifier(const Publisher& publisher, const Spool& spool, const RecordSink* record)
      : publisher_(publisher), spool_(spool), record_(record) {
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0) interval_ = static_cast<double>(usec) / 2e6;
  }
  void Ready() { Send("READY=1\n"); }
  void Stopping() { Send("STOPPING=1\nSTATUS=stopping\n"); }
  void Set(const std::string& sensor) { sensor_ = sensor; }
  // The watchdog (and the status) when due.
  void Alive() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::duration<double>(std::min(interval_, 1.0))) return;
    last_ = now;
    const std::string problem = record_ ? record_->Problem() : std::string();
    Send(std::string(interval_ < 1e9 ? "WATCHDOG=1\n" : "") + "STATUS=" + sensor_ + "; MQTT " +
         PublishStateText(publisher_, spool_) + (problem.empty() ? "" : "; RECORD: " + problem) + "\n");
  }
  void OnMeasurement(const Measurement&) override { Alive(); }

 private:
  static void Send(const std::string& text) { sd_notify(0, text.c_str()); }

  const Publisher& publisher_;
  const Spool& spool_;
  const RecordSink* record_;
  std::string sensor_ = "starting";
  double interval_ = 1e300;
  std::chrono::steady_clock::time_point last_{};
};

// The optional [RECORD] section.
struct RecordConfig {
  std::string file;  // empty: no recording
  std::uint64_t capBytes = 0;
};

bool ReadConfig(const std::string& path, Options* o, MqttSettings* m, RecordConfig* r, std::string* error) {
  IniText ini = Ini_New(0);
  if (Ini_ReadFromFile(ini, path.c_str()) < 0) {
    Ini_Dispose(ini);
    *error = "cannot read the configuration " + path;
    return false;
  }
  std::string port;
  int baud = 19200;
  Ini_GetString(ini, "STATION", "Port", &port);
  const int baudRead = Ini_GetInt(ini, "STATION", "Baud", &baud);
  ReadMqttSection(ini, m);
  int capMiB = 0;
  Ini_GetString(ini, "RECORD", "File", &r->file);
  const int capRead = Ini_GetInt(ini, "RECORD", "Max MiB", &capMiB);
  Ini_Dispose(ini);
  if (port.empty()) *error = path + ": [STATION] Port names no device";
  else if (baudRead < 0 || std::find(kBaudRates.begin(), kBaudRates.end(), baud) == kBaudRates.end())
    *error = path + ": [STATION] Baud takes 9600, 19200, 38400, 57600 or 115200";
  else if (!ParseBrokerUrl(m->broker))
    *error = path + ": [MQTT] Broker takes mqtt://HOST:PORT or mqtts://HOST:PORT";
  else if (capRead < 0 || capMiB < 0)
    *error = path + ": [RECORD] Max MiB takes a whole number of MiB";
  r->capBytes = static_cast<std::uint64_t>(capMiB) << 20;
  o->port = port;
  o->baud = baud;
  return error->empty();
}

}  // namespace

int Serve(const Options& options) {
  Options o = options;
  MqttSettings m;
  RecordConfig recordConfig;
  std::string error;
  if (!ReadConfig(options.file, &o, &m, &recordConfig, &error)) {
    Say(error);
    return kBadFile;
  }
  PublisherConfig config;
  config.broker = *ParseBrokerUrl(m.broker);
  config.caFile = m.caFile;
  config.certFile = m.certFile;
  config.keyFile = m.keyFile;
  config.username = m.username;
  config.password = MqttPassword(options.file, &error);
  if (!error.empty()) {
    Say(error);
    return kBadFile;
  }
  Spool spool;
  const std::string dir = m.spoolDir.empty() ? DefaultSpoolDir() : m.spoolDir;
  if (!spool.Open(dir, m.spoolCapBytes, &error)) {
    Say(error);
    return kCannotWrite;
  }
  CatchEndSignals();
  Publisher publisher(spool);
  PublishSink sink(spool);
  StatisticsFeed statistics(publisher);
  EndWatch watch(publisher);
  std::optional<RecordSink> record;
  if (!recordConfig.file.empty()) record.emplace(recordConfig.file, recordConfig.capBytes);
  ServiceNotifier notifier(publisher, spool, record ? &*record : nullptr);
  // The record sink right after the publishing one: the file's lines in seq order.
  std::vector<MeasurementSink*> sinks{&sink};
  if (record) sinks.push_back(&*record);
  sinks.insert(sinks.end(), {&statistics, &notifier, &watch});
  bool started = false;
  int code = kOk;
  while (!EndRequested()) {
    int connected = Connect(o);
    if (!started) {
      // The prefix names the COM port the device was put on.
      config.prefix = m.prefix.empty() ? DefaultTopicPrefix(Sensor().rs232port) : m.prefix;
      if (!publisher.Start(config, &error)) {
        Say(error);
        code = kBadFile;
        break;
      }
      started = true;
      WaitWhile([&] { return publisher.state() == BrokerState::Connecting; }, kFirstAnswerSeconds);
      if (publisher.state() == BrokerState::Refused) break;
      Say("publishing to " + m.broker + " under " + config.prefix + ", spool " + dir);
      if (record) Say("recording to " + record->path());
      notifier.Ready();
    }
    if (connected == kOk) {
      notifier.Set("sensor on " + DeviceName() + " running");
      notifier.Alive();
      sink.SetSensor(Sensor().szVersion);
      publisher.PublishRetained("parameters", ParametersJson());
      for (MeasurementSink* s : sinks) StationAcquisition().AddSink(*s);
      RunForSamples(0);
      for (MeasurementSink* s : sinks) StationAcquisition().RemoveSink(*s);
      if (EndRequested() || publisher.state() == BrokerState::Refused) break;
      Say("the sensor on " + DeviceName() + " stopped answering; connecting again");
    }
    notifier.Set("waiting for the sensor on " + DeviceName());
    CloseCom(Sensor().rs232port);
    WaitWhile([&] { notifier.Alive(); return true; }, kSensorRetrySeconds);
  }
  notifier.Stopping();
  ClearEndRequest();
  WaitWhile([&] { return spool.Backlog() > 0 && publisher.state() == BrokerState::Connected; }, kEndDrainSeconds);
  publisher.Stop();
  const std::uint64_t left = spool.Backlog();
  spool.Close();
  if (publisher.state() == BrokerState::Refused) {
    Say(publisher.refusal() + "; the service ends");
    return kBrokerRefused;
  }
  if (left > 0) Say(std::to_string(left) + " measurements stay spooled in " + dir + " for the next start");
  if (record && record->missed() > 0)
    Say(std::to_string(record->missed()) + " measurements were published but not recorded in " + record->path());
  return code;
}

}  // namespace qx::cli

// The station's channels to the broker.
#include "station_window/station_publish.h"

#include <cstdio>

#include "acquisition/measurement.h"
#include "publish/broker_url.h"
#include "publish/measurement_json.h"
#include "publish/publisher.h"
#include "publish/spool.h"

namespace qx::station_window {
namespace {

// JSON null for a missing value, else three decimals; for example, 5000 becomes "5000.000".
std::string Um(const std::optional<double>& v) {
  if (!v) return "null";
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", *v);
  return b;
}
std::string Bool(const std::optional<bool>& v) { return !v ? "null" : *v ? "true" : "false"; }

}  // namespace

std::string StationJson(std::uint64_t seq, std::int64_t utcMilliseconds, const qx::station::StationValues& v,
                        const std::vector<int>& comPorts) {
  std::string out = "{\"seq\":" + std::to_string(seq) + ",\"time\":" + JsonString(IsoUtcMilliseconds(utcMilliseconds)) +
                    ",\"axes\":[";
  for (std::size_t i = 0; i < comPorts.size() && i < qx::station::kMaxAxes; ++i) {
    if (i > 0) out += ",";
    out += "{\"com\":" + std::to_string(comPorts[i]) + ",\"um\":" + Um(v.width[i]) + ",\"ok\":" + Bool(v.widthOk[i]);
    if (!v.width[i]) out += ",\"missing\":true";
    out += "}";
  }
  char gap[32];
  std::snprintf(gap, sizeof gap, "%.3f", v.gap * 1000.0);
  out += "],\"diameter\":" + Um(v.diameter) + ",\"ovality\":" + Um(v.ovality) + ",\"diameter_ok\":" +
         Bool(v.diameterOk) + ",\"ovality_ok\":" + Bool(v.ovalityOk) + ",\"gap_ms\":" + gap +
         ",\"complete\":" + (v.complete ? "true" : "false") + "}";
  return out;
}

// `publisher` is built on a reference to `spool`, so the spool must be declared first: it is
// constructed before the publisher and destroyed after it.
struct StationPublisher::Channel {
  Spool spool;
  Publisher publisher{spool};
};

StationPublisher::StationPublisher() = default;
StationPublisher::~StationPublisher() { Stop(); }

// Any earlier channels are stopped first. The caller's `error` must come in empty, because any
// text in it after MqttPassword is taken as failure.
bool StationPublisher::Start(const MqttSettings& m, const std::string& passwordFile, const std::vector<int>& comPorts,
                             std::string* error) {
  Stop();
  const auto url = ParseBrokerUrl(m.broker);
  if (!url) {
    *error = "the [MQTT] Broker is not mqtt://HOST:PORT or mqtts://HOST:PORT";
    return false;
  }
  PublisherConfig config;
  config.broker = *url;
  config.caFile = m.caFile;
  config.certFile = m.certFile;
  config.keyFile = m.keyFile;
  config.username = m.username;
  config.password = MqttPassword(passwordFile, error);
  if (!error->empty()) return false;
  const std::string base = m.prefix.empty() ? DefaultTopicBase() : m.prefix;
  const std::string spools = m.spoolDir.empty() ? DefaultSpoolDir() : m.spoolDir;
  // Each channel gets its own spool folder under `spools` and its own connection; an empty pointer
  // means the spool or the connection failed, with `error` set.
  const auto open = [&](const std::string& prefix, const std::string& topic, const std::string& folder) {
    auto channel = std::make_unique<Channel>();
    PublisherConfig c = config;
    c.prefix = prefix;
    c.measurementTopic = topic;
    if (!channel->spool.Open(spools + "/" + folder, m.spoolCapBytes, error) || !channel->publisher.Start(c, error))
      return std::unique_ptr<Channel>();
    return channel;
  };
  station_ = open(base + "/station", "", "station");
  // Axis channels are opened only once the station channel exists, and the loop stops at the first
  // failure.
  for (std::size_t i = 0; station_ && i < comPorts.size() && i < axes_.size(); ++i) {
    const std::string com = "COM" + std::to_string(comPorts[i]);
    axes_[i] = open(base + "/" + com, "measurement", "station-" + com);
    if (!axes_[i]) break;
  }
  comPorts_ = comPorts;
  // Because the loop stops at the first failure, the last axis channel being set means every
  // earlier one is too. For example, with three ports, if axis 2 fails then axes_[2] is empty and
  // everything is stopped.
  if (!station_ || (comPorts.size() > 0 && !axes_[std::min(comPorts.size(), axes_.size()) - 1])) {
    Stop();
    return false;
  }
  return true;
}

// Each publisher is stopped before its channel is freed. Sensor names are cleared, so they must be
// given again after a restart.
void StationPublisher::Stop() {
  if (station_) station_->publisher.Stop();
  station_.reset();
  for (auto& a : axes_) {
    if (a) a->publisher.Stop();
    a.reset();
  }
  sensors_ = {};
}

bool StationPublisher::running() const { return station_ != nullptr; }

// Converted from Latin-1 to UTF-8 for the JSON; axes out of range are ignored.
void StationPublisher::Sensor(std::size_t axis, const std::string& identification) {
  if (axis < sensors_.size()) sensors_[axis] = Latin1ToUtf8(identification);
}

// Frames for an axis without a channel are dropped. The fields are narrowed by cast to the
// measurement's 16- and 32-bit types.
void StationPublisher::Frame(std::size_t axis, const qx::station::AxisFrame& f, std::int64_t utcMilliseconds) {
  if (axis >= axes_.size() || !axes_[axis]) return;
  Measurement m;
  m.source = MeasurementSource::Run;
  m.utcMilliseconds = utcMilliseconds;
  m.values.Mvalue = static_cast<std::uint16_t>(f.Mvalue);
  m.values.Ledge = static_cast<std::uint16_t>(f.Ledge);
  m.values.Redge = static_cast<std::uint16_t>(f.Redge);
  m.values.edcnt = static_cast<std::uint16_t>(f.edcnt);
  m.values.umValue = static_cast<std::uint32_t>(f.umValue);
  m.ok = f.ok;
  Spool& spool = axes_[axis]->spool;
  // Sequence numbers come from each channel's own spool, so every topic counts on its own.
  spool.Append(MeasurementJson(spool.NextSeq(), m, sensors_[axis]));
}

// Does nothing while publishing is stopped.
void StationPublisher::Pair(const qx::station::StationValues& values, std::int64_t utcMilliseconds) {
  if (!station_) return;
  Spool& spool = station_->spool;
  spool.Append(StationJson(spool.NextSeq(), utcMilliseconds, values, comPorts_));
}

}  // namespace qx::station_window

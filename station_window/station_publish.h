// A station's values to the MQTT broker while the window's PUBLISH is on:
// the combined values of every pair on <base>/station (its status on
// <base>/station/status) and, beside it, each axis' own frames on its own
// sensor's topics <base>/COM<n>/measurement and /status, the messages a
// single sensor publishes.  <base> is the [MQTT] Prefix when one is set,
// else qxvizoz/<host name>, so without a Prefix each axis publishes where it
// would alone.  Every channel has its own spool (a folder of that name in
// the spool folder) and connection, so none is lost while the broker is away.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "publish/mqtt_settings.h"
#include "station_axes/station_values.h"

namespace qx::station_window {

// The message of one pair on <base>/station:
//   {"seq":4,"time":"2026-...Z","axes":[{"com":1,"um":5000.000,"ok":null},
//    {"com":2,"um":null,"ok":null,"missing":true}],"diameter":null,"ovality":null,
//    "diameter_ok":null,"ovality_ok":null,"gap_ms":1.250,"complete":false}
std::string StationJson(std::uint64_t seq, std::int64_t utcMilliseconds, const qx::station::StationValues& values,
                        const std::vector<int>& comPorts);

class StationPublisher {
 public:
  StationPublisher();
  ~StationPublisher();
  StationPublisher(const StationPublisher&) = delete;
  StationPublisher& operator=(const StationPublisher&) = delete;

  // Opens the spools and starts a connection per channel; false with the
  // reason when one cannot be set up (nothing is then published).
  bool Start(const MqttSettings& settings, const std::string& passwordFile, const std::vector<int>& comPorts,
             std::string* error);
  void Stop();
  bool running() const;

  void Sensor(std::size_t axis, const std::string& identification);
  void Frame(std::size_t axis, const qx::station::AxisFrame& frame, std::int64_t utcMilliseconds);
  void Pair(const qx::station::StationValues& values, std::int64_t utcMilliseconds);

 private:
  struct Channel;
  std::vector<int> comPorts_;
  std::unique_ptr<Channel> station_;
  std::array<std::unique_ptr<Channel>, qx::station::kMaxAxes> axes_;
  std::array<std::string, qx::station::kMaxAxes> sensors_;
};

}  // namespace qx::station_window

// The PUBLISH toggle and the state display.
#include "session/publish_panel.h"

#include <memory>
#include <string>

#include "acquisition/acquisition.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "publish/broker_url.h"
#include "publish/publish_sink.h"
#include "publish/publisher.h"
#include "publish/spool.h"
#include "resources/qx_uir.h"
#include "session/publish_feeds.h"
#include "session/settings.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// The state display is refreshed every half second while publishing is on.
constexpr double kRefreshSeconds = 0.5;
constexpr const char* kTitle = "PUBLISH";

// Everything publishing holds while it is on.
struct StationPublishing {
  // Declaration order matters: the spool is built first because the publisher and the sink are
  // given it, and the statistics feed is given the publisher, so they are destroyed in reverse
  // order.
  Spool spool;
  Publisher publisher{spool};
  PublishSink sink{spool};
  StatisticsFeed statistics{publisher};
  // Both sinks are detached from the acquisition before the publisher stops and the spool closes,
  // so no measurement reaches a sink whose spool is already closed.
  ~StationPublishing() {
    StationAcquisition().RemoveSink(statistics);
    StationAcquisition().RemoveSink(sink);
    publisher.Stop();
    spool.Close();
  }
};

class PublishingState {
 public:
  MqttSettings& settings = StationMqttSettings();
  std::unique_ptr<StationPublishing> on;
  // Start and StopPublishing each bump this. A refresh chain carries the value it started with, so
  // after start (1), stop (2) and start (3), the chain posted with 1 ends at its next tick.
  unsigned generation = 0;  // a refresh of an earlier start stops by itself
};

PublishingState& State() {
  static PublishingState state;
  return state;
}

void ShowState(const std::string& text) { SetCtrlVal(Session().pPA, MAIN_PUBLISH_STATE, ("MQTT: " + text).c_str()); }

void Refresh(unsigned generation) {
  PublishingState& s = State();
  // The chain ends when publishing is off or a newer start or stop has bumped the generation.
  if (!s.on || generation != s.generation) return;
  ShowState(PublishStateText(s.on->publisher, s.on->spool));
  // Each tick posts the next one, so exactly one chain per generation keeps running.
  qx::clock::post(Timer() + kRefreshSeconds, [generation] { Refresh(generation); });
}

// False, with the reason shown, when publishing cannot start.
bool Start() {
  PublishingState& s = State();
  const MqttSettings& m = s.settings;
  const auto url = ParseBrokerUrl(m.broker);
  if (!url) {
    MessagePopup(kTitle, ("No broker to publish to: set Broker (mqtt://HOST:PORT or mqtts://HOST:PORT) in the "
                          "[MQTT] section of " + Session().appini_pathname + ".").c_str());
    return false;
  }
  PublisherConfig config;
  config.broker = *url;
  // An empty prefix falls back to one derived from the sensor's serial port.
  config.prefix = m.prefix.empty() ? DefaultTopicPrefix(Sensor().rs232port) : m.prefix;
  config.caFile = m.caFile;
  config.certFile = m.certFile;
  config.keyFile = m.keyFile;
  config.username = m.username;
  std::string error;
  // A failure to read the password leaves text in error, which blocks the start below.
  config.password = MqttPassword(Session().appini_pathname, &error);
  // The holder is built before the checks; on any failure it is destroyed at return, which stops
  // the publisher and closes the spool.
  auto on = std::make_unique<StationPublishing>();
  const std::string dir = m.spoolDir.empty() ? DefaultSpoolDir() : m.spoolDir;
  // The steps short-circuit: the spool opens only after the password was read, and the publisher
  // starts only once the spool is open.
  if (error.empty() && on->spool.Open(dir, m.spoolCapBytes, &error) && on->publisher.Start(config, &error)) {
    on->sink.SetSensor(Sensor().szVersion);
    StationAcquisition().AddSink(on->sink);
    StationAcquisition().AddSink(on->statistics);
    // Parameters are published at once only when a sensor has already identified itself.
    if (!Sensor().szVersion.empty()) on->publisher.PublishRetained("parameters", ParametersJson());
    // The holder is stored before the first Refresh, which would otherwise find publishing off and
    // stop.
    s.on = std::move(on);
    Refresh(++s.generation);
    return true;
  }
  MessagePopup(kTitle, error.c_str());
  return false;
}

}  // namespace


bool Publishing() { return State().on != nullptr; }

void StopPublishing() {
  PublishingState& s = State();
  if (!s.on) return;
  // Resetting runs the holder's destructor: sinks detached, publisher stopped, spool closed.
  s.on.reset();
  // This bump ends any refresh chain still posted.
  ++s.generation;
  ShowState("off");
}

void PublishingAfterEvent(int panel, int control, int event) {
  if (State().on) PublishParametersAfterEvent(State().on->publisher, panel, control, event);
}

void RestorePublishing() {
  PublishingState& s = State();
  ShowState("off");
  const bool wanted = s.settings.publish;
  // The toggle shows the remembered wish first and is set back to off only if the start fails.
  SetCtrlVal(Session().pPA, MAIN_PUBLISH, wanted ? 1 : 0);
  if (wanted && !Start()) SetCtrlVal(Session().pPA, MAIN_PUBLISH, 0);
}

int CC_TOGGBTNPublish(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int value = 0;
  GetCtrlVal(panel, control, &value);
  // With value 1 while publishing is already on, nothing else happens.
  State().settings.publish = value == 1;
  if (value == 1 && !Publishing() && !Start()) {
    // A failed start turns the toggle and the remembered setting back off.
    SetCtrlVal(panel, control, 0);
    State().settings.publish = false;
  } else if (value == 0) {
    StopPublishing();
  }
  return 0;
}

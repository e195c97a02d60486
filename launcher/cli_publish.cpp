// publish: RUN without a window, every measurement spooled and published
// to an MQTT broker; at the end the spool gets --drain-timeout seconds to
// empty.  SIGTERM and SIGINT end it cleanly: RUN stopped, "offline" on the
// status topic, the spool kept for the next run.
#include <algorithm>
#include <string>

#include "acquisition/acquisition.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/run.h"
#include "launcher/cli_end.h"
#include "launcher/cli_link.h"
#include "launcher/cli_verbs.h"
#include "publish/mqtt_settings.h"
#include "publish/publish_sink.h"
#include "publish/publisher.h"
#include "publish/spool.h"
#include "session/publish_feeds.h"
#include "shell/session_state.h"

namespace qx::cli {
namespace {

constexpr double kFirstAnswerSeconds = 5.0;
constexpr double kSignalDrainSeconds = 2.0;

int Refused(const Publisher& publisher) {
  Say(publisher.refusal() + "; nothing more is published");
  return kBrokerRefused;
}

}  // namespace

int Publish(const Options& o) {
  const PublishOptions& po = o.publish;
  std::string error;
  PublisherConfig config;
  config.broker = *ParseBrokerUrl(po.broker);
  config.prefix = po.prefix.empty() ? DefaultTopicPrefix(Sensor().rs232port) : po.prefix;
  config.caFile = po.caFile;
  config.certFile = po.certFile;
  config.keyFile = po.keyFile;
  config.username = po.username;
  config.password = MqttPassword({}, &error);
  Spool spool;
  const std::string dir = po.spool.empty() ? DefaultSpoolDir() : po.spool;
  if (!spool.Open(dir, Spool::kDefaultCapBytes, &error)) {
    Say(error);
    return kCannotWrite;
  }
  Publisher publisher(spool);
  if (!publisher.Start(config, &error)) {
    Say(error);
    return kBadFile;
  }
  CatchEndSignals();
  // A refused login is known within moments; no measurement is taken for a
  // broker that will not have it.
  WaitWhile([&] { return publisher.state() == BrokerState::Connecting; }, kFirstAnswerSeconds);
  if (publisher.state() == BrokerState::Refused) {
    publisher.Stop();
    return Refused(publisher);
  }
  if (publisher.state() != BrokerState::Connected)
    Say("the broker at " + po.broker + " is not reachable yet; measurements are spooled in " + dir);

  PublishSink sink(spool);
  sink.SetSensor(Sensor().szVersion);
  EndWatch watch(publisher);
  StatisticsFeed statistics(publisher);
  publisher.PublishRetained("parameters", ParametersJson());
  StationAcquisition().AddSink(sink);
  StationAcquisition().AddSink(statistics);
  StationAcquisition().AddSink(watch);
  const std::uint64_t taken = EndRequested() ? 0 : RunForSamples(po.samples);
  const bool timedOut = Session().stop_flag == -1 || ConnectionLost();
  StationAcquisition().RemoveSink(watch);
  StationAcquisition().RemoveSink(statistics);
  StationAcquisition().RemoveSink(sink);
  const bool signalled = EndRequested();

  // A signal still lets what is in flight be acknowledged, briefly.
  const double drain = EndRequested() ? std::min(po.drainTimeout, kSignalDrainSeconds) : po.drainTimeout;
  ClearEndRequest();
  WaitWhile([&] { return spool.Backlog() > 0 && publisher.state() != BrokerState::Refused; }, drain);
  publisher.Stop();
  const std::uint64_t left = spool.Backlog();
  const std::uint64_t notKept = spool.NotKept();
  spool.Close();
  if (publisher.state() == BrokerState::Refused) return Refused(publisher);
  if (notKept > 0) Say(std::to_string(notKept) + " measurements were not kept: the spool was full");
  if (left > 0) {
    Say(std::to_string(left) + " measurements are still spooled in " + dir + "; they go out with the next run");
    return kNotDrained;
  }
  if (timedOut && !signalled && (po.samples == 0 || taken < po.samples)) {
    Say("the sensor on " + DeviceName() + " stopped answering after " + std::to_string(taken) +
        " measurements; those were published");
    return kSilentSensor;
  }
  return kOk;
}

}  // namespace qx::cli

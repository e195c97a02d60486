// The connection to the MQTT broker, on a thread of its own so that the
// acquisition never waits for the network.  It sends the spool's lines in
// seq order as <prefix>/measurement (QoS 1), at most `window` of them
// unacknowledged, and hands every PUBACK back to the spool, which then
// forgets what the broker holds.  <prefix>/status is retained: "online"
// once connected, "offline" as the last will and on a clean end.
//
// A lost connection is given up whole (the client and whatever it had in
// flight) and made again after a pause; sending then starts again after the
// spool's acknowledged mark, so a message may go twice, never not at all.
// A refused login or certificate ends the trying (state Refused, with the
// reason in refusal()), unless the broker accepted that login before in
// this run: then it is tried again like a broker away.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "publish/broker_url.h"
#include "publish/spool.h"

struct mosquitto;

enum class BrokerState : std::uint8_t { Off, Connecting, Connected, Away, Refused };

struct PublisherConfig {
  BrokerUrl broker;
  std::string prefix;  // topics <prefix>/measurement, /status, ...
  // Where the spool's lines go under the prefix ("measurement"); empty:
  // on <prefix> itself (a station's combined values on <base>/station).
  std::string measurementTopic = "measurement";
  std::string caFile;
  std::string certFile;
  std::string keyFile;
  std::string username;
  std::optional<std::string> password;
  std::string clientId;  // empty: made from the prefix
  int keepaliveSeconds = 30;
  std::uint32_t window = 1000;  // measurements sent and not yet acknowledged
};

class Publisher {
 public:
  explicit Publisher(Spool& spool) : spool_(spool) {}
  ~Publisher() { Stop(); }
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;

  // Checks the TLS files and starts the thread; false with the reason when
  // the set-up cannot work (a CA file that cannot be read).
  bool Start(const PublisherConfig& config, std::string* error);
  // A clean end: "offline" published when connected, the connection closed,
  // the thread joined.  What is not acknowledged stays in the spool.
  void Stop();

  // The newest retained message for <prefix>/<subtopic> (statistics,
  // parameters), sent once connected; an older one not yet sent is dropped.
  void PublishRetained(const std::string& subtopic, std::string payload);

  // Wakes the thread if it sleeps with nothing to send (called after a
  // line was spooled; cheap when the thread is awake).
  void Nudge();
  BrokerState state() const { return state_.load(std::memory_order_acquire); }
  std::string refusal() const;
  // Measurements handed to the broker (sent again after a reconnect counts again).
  std::uint64_t sent() const { return sent_.load(std::memory_order_relaxed); }
  const std::string& prefix() const { return config_.prefix; }

 private:
  void Run();
  bool Connect();
  void Drop();
  void Pump();
  void Refuse(const std::string& why);
  void Pause(double seconds);
  void EndCleanly();
  bool HasWork();
  bool Doze();
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnPublish(mosquitto*, void* self, int mid);

  Spool& spool_;
  PublisherConfig config_;
  std::string measurement_topic_;
  std::string status_topic_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<BrokerState> state_{BrokerState::Off};
  std::atomic<std::uint64_t> sent_{0};
  mutable std::mutex mutex_;  // refusal_, retained_, wake_
  std::condition_variable wake_;
  std::string refusal_;
  std::map<std::string, std::string> retained_;

  // The thread's own.
  mosquitto* mosq_ = nullptr;
  bool connected_ = false;
  bool refused_ = false;
  bool accepted_ = false;  // the broker took the login once in this run
  bool denied_ = false;    // refused since, said once
  bool announce_online_ = false;
  std::uint64_t next_ = 0;  // the next seq to send
  std::unordered_map<int, std::uint64_t> inflight_;  // message id -> seq
  int offline_mid_ = -1;
  // With nothing to send the thread sleeps on the socket and this
  // descriptor (an eventfd) instead of coming round every loop period.
  int nudge_fd_ = -1;
  std::atomic<bool> dozing_{false};
  bool offline_acked_ = false;
};

// "connected", "connecting", "broker away", "refused", "off".
const char* BrokerStateText(BrokerState state);

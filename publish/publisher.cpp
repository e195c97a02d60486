// The publisher's thread over libmosquitto's own loop call.
#include "publish/publisher.h"

#include <mosquitto.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLoopMilliseconds = 20;     // the longest the thread sleeps in the socket wait
constexpr double kFirstPause = 0.25;      // seconds before trying again after a lost connection
constexpr double kLongestPause = 5.0;
constexpr double kSyncSeconds = 1.0;      // the spool is synced at least this often
constexpr double kOfflineWaitSeconds = 2.0;
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

void Say(const std::string& text) { std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", text.c_str()); }

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool Readable(const std::string& path) { return path.empty() || ::access(path.c_str(), R_OK) == 0; }

}  // namespace

const char* BrokerStateText(BrokerState state) {
  switch (state) {
    case BrokerState::Off: return "off";
    case BrokerState::Connecting: return "connecting";
    case BrokerState::Connected: return "connected";
    case BrokerState::Away: return "broker away";
    case BrokerState::Refused: return "refused";
  }
  return "off";
}

bool Publisher::Start(const PublisherConfig& config, std::string* error) {
  config_ = config;
  for (const std::string* file : {&config_.caFile, &config_.certFile, &config_.keyFile})
    if (!Readable(*file)) {
      *error = "cannot read " + *file + ": " + std::strerror(errno);
      return false;
    }
  if (config_.broker.tls && config_.caFile.empty()) {
    *error = "mqtts:// needs --cafile (the CA that signed the broker's certificate)";
    return false;
  }
  if (config_.certFile.empty() != config_.keyFile.empty()) {
    *error = "a client certificate needs its key file, and a key its certificate";
    return false;
  }
  if (config_.clientId.empty()) {
    config_.clientId = "qxvizoz-" + config_.prefix;
    if (config_.clientId.size() > 23 * 4) config_.clientId.resize(23 * 4);
  }
  measurement_topic_ =
      config_.measurementTopic.empty() ? config_.prefix : config_.prefix + "/" + config_.measurementTopic;
  status_topic_ = config_.prefix + "/status";
  nudge_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (nudge_fd_ < 0) {
    *error = std::string("cannot make the publisher's wake-up: ") + std::strerror(errno);
    return false;
  }
  spool_.SetOnAppend([this] { Nudge(); });
  mosquitto_lib_init();
  stop_ = false;
  accepted_ = false;
  denied_ = false;
  state_ = BrokerState::Connecting;
  thread_ = std::thread([this] { Run(); });
  // Named, so that its CPU can be told apart from the acquisition's.
  pthread_setname_np(thread_.native_handle(), "qx-publish");
  return true;
}

void Publisher::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(nudge_fd_, &one, sizeof one);
  thread_.join();
  spool_.SetOnAppend(nullptr);
  ::close(nudge_fd_);
  nudge_fd_ = -1;
  mosquitto_lib_cleanup();
  if (state_ != BrokerState::Refused) state_ = BrokerState::Off;
}

void Publisher::PublishRetained(const std::string& subtopic, std::string payload) {
  {
    std::lock_guard lock(mutex_);
    retained_[subtopic] = std::move(payload);
  }
  Nudge();
}

// The thread announces its sleep before it looks for work a last time; the
// appender publishes its line before it looks whether the thread sleeps.
// So either the thread sees the line, or the appender sees the sleep.
void Publisher::Nudge() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!dozing_.exchange(false)) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(nudge_fd_, &one, sizeof one);
}

bool Publisher::HasWork() {
  if (announce_online_ || !inflight_.empty() || next_ <= spool_.LastWritten() || mosquitto_want_write(mosq_))
    return true;
  std::lock_guard lock(mutex_);
  return stop_ || !retained_.empty();
}

// Sleeps until the broker sends something, a line is spooled or half the
// keep-alive has passed (the loop call then sends the ping due), when there
// is nothing to send and nothing to sync.  True when it slept.
bool Publisher::Doze() {
  dozing_.store(true);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const int socket = mosquitto_socket(mosq_);
  if (socket < 0 || HasWork() || !spool_.Synced()) {
    dozing_.store(false);
    return false;
  }
  std::array<pollfd, 2> fds{{{socket, POLLIN, 0}, {nudge_fd_, POLLIN, 0}}};
  ::poll(fds.data(), fds.size(), std::max(1, config_.keepaliveSeconds) * 500);
  dozing_.store(false);
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(nudge_fd_, &count, sizeof count);
  return true;
}

std::string Publisher::refusal() const {
  std::lock_guard lock(mutex_);
  return refusal_;
}

void Publisher::Refuse(const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    refusal_ = why;
  }
  refused_ = true;
  state_.store(BrokerState::Refused, std::memory_order_release);
}

void Publisher::Pause(double seconds) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_.load(); });
}

bool Publisher::Connect() {
  mosq_ = mosquitto_new(config_.clientId.c_str(), true, this);
  if (!mosq_) return false;
  mosquitto_connect_callback_set(mosq_, OnConnect);
  mosquitto_disconnect_callback_set(mosq_, OnDisconnect);
  mosquitto_publish_callback_set(mosq_, OnPublish);
  mosquitto_max_inflight_messages_set(mosq_, config_.window + 8);
  mosquitto_will_set(mosq_, status_topic_.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline, 1, true);
  if (!config_.username.empty())
    mosquitto_username_pw_set(mosq_, config_.username.c_str(),
                              config_.password ? config_.password->c_str() : nullptr);
  if (config_.broker.tls) {
    const char* cert = config_.certFile.empty() ? nullptr : config_.certFile.c_str();
    const char* key = config_.keyFile.empty() ? nullptr : config_.keyFile.c_str();
    const int rc = mosquitto_tls_set(mosq_, config_.caFile.c_str(), nullptr, cert, key, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      Refuse(std::string("the TLS files are not usable: ") + mosquitto_strerror(rc));
      return false;
    }
  }
  connected_ = false;
  state_.store(BrokerState::Connecting, std::memory_order_release);
  const int rc = mosquitto_connect_async(mosq_, config_.broker.host.c_str(), config_.broker.port,
                                         config_.keepaliveSeconds);
  if (rc == MOSQ_ERR_TLS) Refuse("the broker's certificate is not accepted (" + config_.caFile + ")");
  return rc == MOSQ_ERR_SUCCESS;
}

void Publisher::Drop() {
  if (mosq_) mosquitto_destroy(mosq_);
  mosq_ = nullptr;
  connected_ = false;
  inflight_.clear();
}

void Publisher::OnConnect(mosquitto*, void* self, int rc) {
  auto* p = static_cast<Publisher*>(self);
  if (rc == 0) {
    p->connected_ = true;
    p->accepted_ = true;
    p->denied_ = false;
    p->inflight_.clear();
    p->next_ = p->spool_.AckedThrough() + 1;
    p->announce_online_ = true;  // sent from Pump, outside libmosquitto's callback
    p->state_.store(BrokerState::Connected, std::memory_order_release);
    return;
  }
  // Refused by the broker: a login or an identity that will not change by
  // trying again.  Anything else is a broker not ready (yet).  A login it
  // accepted before is tried again like a broker away (one restarted with
  // its access list not yet in place): measuring and spooling go on.
  if (rc == 2 || rc == 4 || rc == 5) {
    const std::string why = std::string("the broker refused the login: ") + mosquitto_connack_string(rc);
    if (!p->accepted_) {
      p->Refuse(why);
    } else if (!p->denied_) {
      p->denied_ = true;
      Say(why + " (it accepted it before); trying again, the measurements stay spooled");
    }
  }
}

void Publisher::OnDisconnect(mosquitto*, void* self, int) {
  auto* p = static_cast<Publisher*>(self);
  p->connected_ = false;
}

void Publisher::OnPublish(mosquitto*, void* self, int mid) {
  auto* p = static_cast<Publisher*>(self);
  if (mid == p->offline_mid_) p->offline_acked_ = true;
  const auto it = p->inflight_.find(mid);
  if (it == p->inflight_.end()) return;
  p->spool_.Acknowledge(it->second);
  p->inflight_.erase(it);
}

void Publisher::Pump() {
  if (announce_online_) {
    announce_online_ = false;
    mosquitto_publish(mosq_, nullptr, status_topic_.c_str(), static_cast<int>(std::strlen(kOnline)), kOnline, 1,
                      true);
  }
  std::map<std::string, std::string> retained;
  {
    std::lock_guard lock(mutex_);
    retained.swap(retained_);
  }
  for (const auto& [subtopic, payload] : retained) {
    const std::string topic = config_.prefix + "/" + subtopic;
    mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, true);
  }
  std::string line;
  const std::uint64_t last = spool_.LastWritten();
  while (connected_ && inflight_.size() < config_.window && next_ <= last) {
    if (!spool_.ReadLine(next_, &line)) {
      // Lost from the files (a power cut before the sync): said, and passed.
      Say("measurement " + std::to_string(next_) + " is missing from the spool in " + spool_.Dir().string());
      spool_.Acknowledge(next_++);
      continue;
    }
    int mid = 0;
    const int rc = mosquitto_publish(mosq_, &mid, measurement_topic_.c_str(), static_cast<int>(line.size()),
                                     line.data(), 1, false);
    if (rc != MOSQ_ERR_SUCCESS) break;  // the loop call says what became of the connection
    inflight_[mid] = next_++;
    sent_.fetch_add(1, std::memory_order_relaxed);
  }
}

void Publisher::EndCleanly() {
  if (!mosq_ || !connected_) return;
  offline_acked_ = false;
  if (mosquitto_publish(mosq_, &offline_mid_, status_topic_.c_str(), static_cast<int>(std::strlen(kOffline)),
                        kOffline, 1, true) == MOSQ_ERR_SUCCESS) {
    const Clock::time_point start = Clock::now();
    while (!offline_acked_ && connected_ && Since(start) < kOfflineWaitSeconds)
      if (mosquitto_loop(mosq_, kLoopMilliseconds, 1) != MOSQ_ERR_SUCCESS) break;
  }
  mosquitto_disconnect(mosq_);
  mosquitto_loop(mosq_, kLoopMilliseconds, 1);
}

void Publisher::Run() {
  double pause = kFirstPause;
  Clock::time_point synced = Clock::now();
  bool woke = false;  // from a doze: what woke it is handled without waiting again
  while (!stop_) {
    if (Since(synced) >= kSyncSeconds) {
      spool_.Sync();
      synced = Clock::now();
    }
    if (refused_) {
      Drop();
      Pause(kLongestPause);
      continue;
    }
    if (!mosq_ && !Connect()) {
      Drop();
      if (!refused_) state_.store(BrokerState::Away, std::memory_order_release);
      Pause(pause);
      pause = std::min(pause * 2, kLongestPause);
      continue;
    }
    const int rc = mosquitto_loop(mosq_, woke ? 0 : kLoopMilliseconds, 1);
    woke = false;
    if (refused_) continue;
    if (rc == MOSQ_ERR_TLS) {
      Refuse("the broker's certificate is not accepted (TLS handshake with the CA of " + config_.caFile +
             " failed)");
      continue;
    }
    if (rc != MOSQ_ERR_SUCCESS || (!connected_ && state_ == BrokerState::Connected)) {
      Drop();
      state_.store(BrokerState::Away, std::memory_order_release);
      Pause(pause);
      pause = std::min(pause * 2, kLongestPause);
      continue;
    }
    if (connected_) {
      pause = kFirstPause;
      Pump();
      woke = Doze();
    }
  }
  EndCleanly();
  Drop();
  spool_.Sync();
}

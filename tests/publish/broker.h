// A mosquitto broker of the test's own: on 127.0.0.1 at a free port, its
// configuration and persistence in the test's temporary folder, stopped
// (SIGTERM, which saves its persistence) and started again by PID on the
// same port; and a QoS 1 subscriber with a persistent session read with
// mosquitto_sub.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

class TestBroker {
 public:
  TestBroker() = default;
  ~TestBroker() { Stop(); }
  TestBroker(const TestBroker&) = delete;
  TestBroker& operator=(const TestBroker&) = delete;

  // Starts it with `extra` lines for the listener (password_file, TLS
  // files); false when it did not accept connections within a few seconds.
  bool Start(const std::filesystem::path& dir, const std::vector<std::string>& extra = {});
  // Starts it again as it was, on the same port.
  bool Restart() { return Start(dir_, extra_); }
  void Stop();
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> extra_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// mosquitto_sub against the broker: `args` after -h and -p; at most
// `seconds` (-W).  Its standard output.
std::string Subscribe(const TestBroker& broker, const std::vector<std::string>& args, int seconds);

// A persistent QoS 1 session of client `id` on `topic`: Open makes it
// (before anything is published), Collect takes what is queued for it
// until `count` different seqs came or nothing more comes.
void OpenSession(const TestBroker& broker, const std::string& id, const std::string& topic);
std::set<std::uint64_t> CollectSeqs(const TestBroker& broker, const std::string& id, const std::string& topic,
                                    std::uint64_t count, std::vector<std::string>* messages = nullptr);

// The "seq" of every message in `text`, in order.
std::vector<std::uint64_t> SeqsIn(const std::string& text);
// The set {1 .. n}.
std::set<std::uint64_t> OneTo(std::uint64_t n);

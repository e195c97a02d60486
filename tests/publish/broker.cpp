#include "tests/publish/broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStartLimit = 5.0;

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool TestBroker::Start(const fs::path& dir, const std::vector<std::string>& extra) {
  Stop();
  dir_ = dir;
  extra_ = extra;
  if (port_ == 0) port_ = FreePort();
  const fs::path config = dir / "mosquitto.conf";
  {
    std::ofstream out(config);
    out << "per_listener_settings false\n";
    out << "persistence true\npersistence_location " << dir.string() << "/\n";
    // Every message queued for an offline subscriber is kept (the default
    // keeps 1000 and drops the rest).
    out << "max_queued_messages 0\n";
    if (::geteuid() == 0) out << "user root\n";
    bool auth = false;
    for (const std::string& line : extra) auth = auth || line.rfind("password_file", 0) == 0;
    out << "allow_anonymous " << (auth ? "false" : "true") << "\n";
    out << "listener " << port_ << " 127.0.0.1\n";
    for (const std::string& line : extra) out << line << "\n";
  }
  pid_ = SpawnChild({"/usr/sbin/mosquitto", "-c", config.string()}, (dir / "mosquitto.log").string());
  if (pid_ <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartLimit);
  while (std::chrono::steady_clock::now() < end) {
    if (Accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void TestBroker::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ReapChild(pid_, kStartLimit);
  pid_ = -1;
}

std::string Subscribe(const TestBroker& broker, const std::vector<std::string>& args, int seconds) {
  std::vector<std::string> argv{"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(broker.port()),
                                "-W", std::to_string(seconds)};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunChild(argv, {}).out;
}

void OpenSession(const TestBroker& broker, const std::string& id, const std::string& topic) {
  // -E: subscribe and leave; the session stays with the broker.
  Subscribe(broker, {"-c", "-q", "1", "-i", id, "-t", topic, "-E"}, 5);
}

std::set<std::uint64_t> CollectSeqs(const TestBroker& broker, const std::string& id, const std::string& topic,
                                    std::uint64_t count, std::vector<std::string>* messages) {
  std::set<std::uint64_t> seen;
  for (;;) {
    const std::uint64_t missing = count > seen.size() ? count - seen.size() : 0;
    if (missing == 0) break;
    const std::string out =
        Subscribe(broker, {"-c", "-q", "1", "-i", id, "-t", topic, "-C", std::to_string(missing)}, 5);
    const std::vector<std::uint64_t> seqs = SeqsIn(out);
    if (seqs.empty()) break;
    seen.insert(seqs.begin(), seqs.end());
    if (messages) {
      std::size_t at = 0;
      for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        messages->push_back(out.substr(at, end - at));
    }
  }
  return seen;
}

std::vector<std::uint64_t> SeqsIn(const std::string& text) {
  static const std::regex seq("\"seq\":([0-9]+)");
  std::vector<std::uint64_t> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), seq); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoull((*it)[1].str()));
  return out;
}

std::set<std::uint64_t> OneTo(std::uint64_t n) {
  std::set<std::uint64_t> s;
  for (std::uint64_t i = 1; i <= n; ++i) s.insert(i);
  return s;
}

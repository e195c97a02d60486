// `publish` against qx-sensor-sim on a pseudo-terminal (RUN at 115200 baud)
// and a mosquitto of the test's own: nothing lost when the broker goes away
// in the middle of a run or the program is killed while it is away, the
// status topic with its last will, and a refused login or certificate
// ending the program at once with nothing published.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/publish/broker.h"
#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "plant/line1/gauge";
constexpr const char* kMeasurements = "plant/line1/gauge/measurement";
constexpr const char* kStatus = "plant/line1/gauge/status";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Polls `done` every 50 ms for at most `seconds`.
template <typename Done>
bool Eventually(Done done, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    Sleep(0.05);
  }
  return done();
}

// The record file's lines without their CR LF.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// A message's values as a record line writes them: M-VALUE, E-LEFT,
// E-RIGHT, EDGES, M-VAL[um] separated by tabs.
std::string RecordLineOf(const std::string& json) {
  static const std::regex values(
      "\"mvalue\":([0-9]+),\"eleft\":([0-9]+),\"eright\":([0-9]+),\"edges\":([0-9]+),\"um\":([0-9]+),");
  std::smatch m;
  if (!std::regex_search(json, m, values)) return "no values in " + json;
  return m[1].str() + "\t" + m[2].str() + "\t" + m[3].str() + "\t" + m[4].str() + "\t" + m[5].str();
}

// A datagram socket standing in for systemd's NOTIFY_SOCKET, read on a
// thread of its own as systemd reads every notification at once (the
// socket holds only a few).
class NotifyListener {
 public:
  explicit NotifyListener(const fs::path& path) : path_(path.string()) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    reader_ = std::thread([this] {
      std::array<char, 4096> buffer;
      while (listening_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        std::lock_guard lock(mutex_);
        if (n > 0) told_.append(buffer.data(), static_cast<std::size_t>(n)).append("\n");
      }
    });
  }
  ~NotifyListener() { Stop(); }
  // Reads what is still queued, then no more.
  void Stop() {
    if (!reader_.joinable()) return;
    Settle();
    listening_ = false;
    reader_.join();
    ::close(fd_);
  }
  bool bound() const { return bound_; }
  const std::string& path() const { return path_; }
  bool Heard(const std::string& text) {
    std::lock_guard lock(mutex_);
    return told_.find(text) != std::string::npos;
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    told_.clear();
  }

 private:
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
  std::mutex mutex_;
  std::string told_;  // every notification so far
  std::atomic<bool> listening_{true};
  std::thread reader_;
};

class PublishToBroker : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-publish-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    fs::create_directories(dir / "home");
    SensorOptions options;
    options.seconds = 120;
    options.more = {"--baud", "4"};
    ASSERT_TRUE(sensor.Start((dir / "tty").string(), options));
    ASSERT_TRUE(sensor.WaitForLink(true));
  }
  void TearDown() override {
    if (program > 0) {
      ::kill(program, SIGKILL);
      ::waitpid(program, nullptr, 0);
    }
    sensor.Stop();
    broker.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::vector<std::string> Argv(const std::vector<std::string>& more) const {
    std::vector<std::string> argv{QX_PRODUCT, "--port", (dir / "tty").string(), "--baud", "115200", "publish",
                                  "--broker", scheme + "://127.0.0.1:" + std::to_string(broker.port()),
                                  "--prefix", kPrefix, "--spool", spool().string()};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  }
  std::vector<std::string> Env(const std::string& password = {}) const {
    std::vector<std::string> env{"HOME=" + (dir / "home").string(), "PATH=/usr/bin:/bin"};
    if (!password.empty()) env.push_back("QX_MQTT_PASSWORD=" + password);
    return env;
  }
  // The program run to its end.
  ChildResult Run(const std::vector<std::string>& more, const std::string& password = {}) {
    return RunChild(Argv(more), Env(password));
  }
  // The program started beside the test; its standard error in err.txt.
  void Spawn(const std::vector<std::string>& more) { SpawnArgv(Argv(more), Env()); }
  void SpawnArgv(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const std::string err = (dir / "err.txt").string();
    program = ::fork();
    if (program == 0) {
      std::vector<char*> a, e;
      for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
      for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      e.push_back(nullptr);
      ::freopen(err.c_str(), "w", stderr);
      ::freopen("/dev/null", "w", stdout);
      ::execve(a[0], a.data(), e.data());
      ::_exit(127);
    }
  }
  // Its exit code once it ended (within `seconds`), -1 if it did not.
  int Wait(double seconds) {
    int status = 0;
    const bool ended = Eventually([&] { return ::waitpid(program, &status, WNOHANG) == program; }, seconds);
    if (!ended) return -1;
    program = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool Running() const { return program > 0 && ::waitpid(program, nullptr, WNOHANG) == 0; }
  void Kill(int signal) { ::kill(program, signal); }

  fs::path spool() const { return dir / "spool"; }
  // The highest seq in the spool's files.
  std::uint64_t SpooledUpTo() const {
    std::uint64_t last = 0;
    if (!fs::exists(spool())) return 0;
    for (const auto& e : fs::directory_iterator(spool()))
      if (e.path().extension() == ".jsonl")
        for (std::uint64_t seq : SeqsIn(ReadFile(e.path()))) last = std::max(last, seq);
    return last;
  }
  std::string Status() { return Subscribe(broker, {"-t", kStatus, "-C", "1"}, 2); }
  // serve started with a configuration for this sensor and broker, `more`
  // appended to it, and NOTIFY_SOCKET pointing at `notify`.
  void SpawnServe(const std::string& more, const NotifyListener& notify) {
    const fs::path config = dir / "station.conf";
    std::ofstream(config) << "[STATION]\nPort = " << (dir / "tty").string() << "\nBaud = 115200\n[MQTT]\n"
                          << "Broker = mqtt://127.0.0.1:" << broker.port() << "\nPrefix = " << kPrefix
                          << "\nSpool = " << spool().string() << "\n"
                          << more;
    std::vector<std::string> env = Env();
    env.push_back("NOTIFY_SOCKET=" + notify.path());
    env.push_back("WATCHDOG_USEC=400000");
    SpawnArgv({QX_PRODUCT, "serve", "--config", config.string()}, env);
  }

  fs::path dir;
  SensorProcess sensor;
  TestBroker broker;
  pid_t program = -1;
  std::string scheme = "mqtt";
};

// The broker stopped for a few seconds in the middle of a run and started
// again: the persistent subscriber ends with every seq from 1 to N.
TEST_F(PublishToBroker, BrokerAwayMidRunLosesNothing) {
  constexpr std::uint64_t kSamples = 600;
  ASSERT_TRUE(broker.Start(dir));
  OpenSession(broker, "historian", kMeasurements);
  Spawn({"--samples", std::to_string(kSamples)});
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= 50; })) << ReadFile(dir / "err.txt");
  broker.Stop();
  const std::uint64_t atStop = SpooledUpTo();
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= atStop + 150; })) << "RUN goes on while the broker is away";
  ASSERT_TRUE(Running()) << "the broker came back only after the run";
  ASSERT_TRUE(broker.Restart());
  EXPECT_EQ(Wait(60), 0) << ReadFile(dir / "err.txt");
  EXPECT_EQ(CollectSeqs(broker, "historian", kMeasurements, kSamples), OneTo(kSamples));
  EXPECT_EQ(Status(), "offline\n") << "a clean end";
  EXPECT_EQ(SpooledUpTo(), 0u) << "everything acknowledged leaves no segment";
}

// Killed while the broker is away, started again with the same spool:
// everything measured before the kill still arrives, numbering goes on.
TEST_F(PublishToBroker, KilledWhileBrokerAwayThenRestartedLosesNothing) {
  ASSERT_TRUE(broker.Start(dir));
  OpenSession(broker, "historian", kMeasurements);
  broker.Stop();
  Spawn({"--samples", "100000"});
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= 200; })) << ReadFile(dir / "err.txt");
  Kill(SIGKILL);
  EXPECT_EQ(Wait(5), 128 + SIGKILL);
  const std::uint64_t beforeKill = SpooledUpTo();
  ASSERT_TRUE(broker.Restart());
  const ChildResult r = Run({"--samples", "50"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CollectSeqs(broker, "historian", kMeasurements, beforeKill + 50), OneTo(beforeKill + 50))
      << "measured before the kill: " << beforeKill;
}

// status: "online" while running, "offline" from the last will after a
// SIGKILL, "offline" after SIGTERM, which ends the program cleanly.
TEST_F(PublishToBroker, StatusFollowsTheProgramWithALastWill) {
  ASSERT_TRUE(broker.Start(dir));
  const struct {
    int signal;
    int exitCode;
  } cases[] = {{SIGKILL, 128 + SIGKILL}, {SIGTERM, 0}, {SIGINT, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    Spawn({});
    ASSERT_TRUE(Eventually([&] { return Status() == "online\n"; })) << ReadFile(dir / "err.txt");
    ASSERT_TRUE(Eventually([&] { return SpooledUpTo() > 0 || fs::exists(spool() / "acked"); }));
    Kill(c.signal);
    EXPECT_EQ(Wait(10), c.exitCode) << ReadFile(dir / "err.txt");
    EXPECT_TRUE(Eventually([&] { return Status() == "offline\n"; }));
  }
}

// A broker that refuses the login it accepted before (started again with
// an access list that leaves the program out) is tried again like a broker
// away: RUN goes on, everything is spooled and arrives once it accepts
// again; the program ends with 0, not 11.
TEST_F(PublishToBroker, ALoginRefusedAfterItWasAcceptedIsTriedAgain) {
  constexpr std::uint64_t kSamples = 600;
  const std::string passwords = (dir / "passwords").string();
  ASSERT_EQ(RunChild({"/usr/bin/mosquitto_passwd", "-c", "-b", passwords, "someone", "else"}, {}).exitCode, 0);
  ::chmod(passwords.c_str(), 0644);
  ASSERT_TRUE(broker.Start(dir));
  OpenSession(broker, "historian", kMeasurements);
  Spawn({"--samples", std::to_string(kSamples)});
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= 50; })) << ReadFile(dir / "err.txt");
  ASSERT_TRUE(broker.Start(dir, {"password_file " + passwords}));  // anonymous logins refused
  const std::uint64_t atRefusal = SpooledUpTo();
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= atRefusal + 150; })) << ReadFile(dir / "err.txt");
  ASSERT_TRUE(Running()) << ReadFile(dir / "err.txt");
  ASSERT_TRUE(Eventually([&] { return ReadFile(dir / "err.txt").find("refused the login") != std::string::npos; }))
      << "the refusal is said";
  ASSERT_TRUE(broker.Start(dir));
  EXPECT_EQ(Wait(60), 0) << ReadFile(dir / "err.txt");
  EXPECT_EQ(CollectSeqs(broker, "historian", kMeasurements, kSamples), OneTo(kSamples));
}

// A wrong password: exit 11 at once with the reason, nothing published and
// the password nowhere in what the program says; the right one works.
TEST_F(PublishToBroker, ARefusedLoginEndsWithElevenAndPublishesNothing) {
  const std::string passwords = (dir / "passwords").string();
  ASSERT_EQ(RunChild({"/usr/bin/mosquitto_passwd", "-c", "-b", passwords, "station", "s3cret-pw"}, {}).exitCode, 0);
  ::chmod(passwords.c_str(), 0644);
  ASSERT_TRUE(broker.Start(dir, {"password_file " + passwords}));
  const struct {
    const char* password;
    int exitCode;
  } cases[] = {{"wrong-pw", 11}, {"s3cret-pw", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult r = Run({"--samples", "5", "--username", "station"}, c.password);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.find(c.password), std::string::npos) << "the password was shown";
    if (c.exitCode != 11) continue;
    EXPECT_NE(r.err.find("refused the login"), std::string::npos) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "it kept trying";
    EXPECT_EQ(SpooledUpTo(), 0u) << "no measurement is taken for a broker that refuses";
    EXPECT_EQ(Subscribe(broker, {"-u", "station", "-P", "s3cret-pw", "-t", "plant/#", "-v"}, 1), "")
        << "nothing published";
  }
}

// A broker whose certificate the CA file given does not vouch for: exit 11
// with the reason, nothing published; with the CA that signed it, it works.
TEST_F(PublishToBroker, ACertificateNotVouchedForEndsWithEleven) {
  const auto in = [&](const char* name) { return (dir / name).string(); };
  const auto openssl = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/openssl");
    const ChildResult r = RunChild(args, {"PATH=/usr/bin:/bin", "HOME=" + dir.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  };
  const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  auto with = [&](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  for (const char* ca : {"plant-ca", "other-ca"})
    openssl(with({"req", "-x509", "-days", "2", "-subj", std::string("/CN=") + ca, "-keyout", in(ca) + ".key",
                  "-out", in(ca) + ".pem"}, ec));
  openssl(with({"req", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                in("broker.key"), "-out", in("broker.csr")}, ec));
  openssl({"x509", "-req", "-in", in("broker.csr"), "-CA", in("plant-ca.pem"), "-CAkey", in("plant-ca.key"),
           "-CAcreateserial", "-days", "2", "-copy_extensions", "copy", "-out", in("broker.pem")});
  ASSERT_TRUE(broker.Start(dir, {"cafile " + in("plant-ca.pem"), "certfile " + in("broker.pem"),
                                 "keyfile " + in("broker.key")}));
  scheme = "mqtts";
  const struct {
    const char* ca;
    int exitCode;
  } cases[] = {{"other-ca.pem", 11}, {"plant-ca.pem", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ca);
    const ChildResult r = Run({"--samples", "5", "--cafile", in(c.ca)});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode != 11) continue;
    EXPECT_NE(r.err.find("certificate is not accepted"), std::string::npos) << r.err;
    EXPECT_EQ(SpooledUpTo(), 0u) << "no measurement is taken for a broker that refuses";
  }
}

// A wrong command line is refused before anything is opened (exit 2), a
// password on it above all.
TEST_F(PublishToBroker, AWrongCommandLineIsRefused) {
  const std::string tty = (dir / "tty").string();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"publish"}, "publish needs --broker"},
      {{"publish", "--broker", "http://127.0.0.1:1883"}, "publish needs --broker"},
      {{"publish", "--broker", "mqtt://station:secret@127.0.0.1:1883"}, "publish needs --broker"},
      {{"publish", "--broker", "mqtts://127.0.0.1:8883"}, "--cafile goes with mqtts://"},
      {{"publish", "--broker", "mqtt://127.0.0.1:1883", "--cafile", "ca.pem"}, "--cafile goes with mqtts://"},
      {{"publish", "--broker", "mqtt://127.0.0.1:1883", "--password", "secret"}, "Unknown option"},
      {{"publish", "--broker", "mqtt://127.0.0.1:1883", "--prefix", "plant/#"}, "--prefix takes a topic"},
      {{"publish", "--broker", "mqtt://127.0.0.1:1883", "--samples", "0"}, "--samples takes a count"},
      {{"publish", "--broker", "mqtt://127.0.0.1:1883", "--drain-timeout", "-1"}, "--drain-timeout takes"},
      {{"publish", "--broker", "mqtt://127.0.0.1:1883", "--certfile", "c.pem"}, "--certfile and --keyfile"},
      {{"identify", "--broker", "mqtt://127.0.0.1:1883"}, "go with publish"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> argv{QX_PRODUCT, "--port", tty};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ChildResult r = RunChild(argv, Env());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const ChildResult r = RunChild({QX_PRODUCT, "--port", tty, "publish", "--broker", "mqtt://127.0.0.1:1883"},
                                 Env("secret"));
  EXPECT_EQ(r.exitCode, 2) << "a password without a user name";
  EXPECT_EQ(r.err.find("secret"), std::string::npos) << r.err;
}

// serve: ready, alive and its status told to systemd over NOTIFY_SOCKET
// (a datagram socket of the test); the sensor's cable pulled and plugged
// back while it runs; SIGTERM ends it cleanly; nothing lost meanwhile; and
// with [RECORD] every seq published has its line in the record file, in seq
// order, with the message's values.
TEST_F(PublishToBroker, ServeRunsAsAServiceThroughALostSensor) {
  ASSERT_TRUE(broker.Start(dir));
  OpenSession(broker, "historian", kMeasurements);
  NotifyListener notify(dir / "notify");
  ASSERT_TRUE(notify.bound());
  const fs::path record = dir / "line1.DAT";
  SpawnServe("[RECORD]\nFile = " + record.string() + "\nMax MiB = 64\n", notify);

  ASSERT_TRUE(Eventually([&] { return notify.Heard("READY=1"); })) << ReadFile(dir / "err.txt");
  ASSERT_TRUE(Eventually([&] { return notify.Heard("WATCHDOG=1") && notify.Heard("running; MQTT connected"); }));
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= 100; }));
  sensor.PullCable();
  ASSERT_TRUE(Eventually([&] { return notify.Heard("STATUS=waiting for the sensor"); }));
  const std::uint64_t whilePulled = SpooledUpTo();
  notify.Forget();
  Sleep(0.5);
  EXPECT_TRUE(notify.Heard("WATCHDOG=1")) << "alive while it waits for the sensor";
  sensor.PlugCable();
  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= whilePulled + 100; })) << ReadFile(dir / "err.txt");
  Kill(SIGTERM);
  EXPECT_EQ(Wait(10), 0) << ReadFile(dir / "err.txt");
  notify.Stop();
  EXPECT_TRUE(notify.Heard("STOPPING=1"));
  EXPECT_FALSE(notify.Heard("RECORD:")) << "no recording problem was told";
  EXPECT_EQ(Status(), "offline\n");
  std::uint64_t acked = 0;
  std::ifstream(spool() / "acked") >> acked;
  EXPECT_GE(acked, whilePulled + 100);
  std::vector<std::string> messages;
  EXPECT_EQ(CollectSeqs(broker, "historian", kMeasurements, acked, &messages), OneTo(acked));

  // One header (the sensor lost and found again starts no second one), then
  // line k for seq k.
  const std::vector<std::string> lines = LinesOf(ReadFile(record));
  constexpr std::size_t kHeader = 7;
  ASSERT_GE(lines.size(), kHeader + acked);
  EXPECT_EQ(lines[0].rfind("Date:\t", 0), 0u);
  EXPECT_EQ(lines[3], "Number of Samples:\t32000");
  EXPECT_EQ(lines[6], "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]");
  for (const std::string& json : messages) {
    const std::vector<std::uint64_t> seq = SeqsIn(json);
    ASSERT_EQ(seq.size(), 1u) << json;
    ASSERT_LE(seq[0], acked);
    EXPECT_EQ(lines[kHeader + seq[0] - 1], RecordLineOf(json)) << json;
  }
}

// A record file that cannot be written is said once on standard error and
// in the status told to systemd; every measurement is still published.
TEST_F(PublishToBroker, ServeWithAnUnwritableRecordFileGoesOnPublishing) {
  ASSERT_TRUE(broker.Start(dir));
  OpenSession(broker, "historian", kMeasurements);
  NotifyListener notify(dir / "notify");
  ASSERT_TRUE(notify.bound());
  std::ofstream(dir / "plain") << "a file, not a folder\n";
  const std::string record = (dir / "plain" / "line1.DAT").string();
  SpawnServe("[RECORD]\nFile = " + record + "\n", notify);

  ASSERT_TRUE(Eventually([&] { return SpooledUpTo() >= 200; })) << ReadFile(dir / "err.txt");
  ASSERT_TRUE(Eventually([&] { return notify.Heard("; RECORD: cannot write the record file " + record); }))
      << ReadFile(dir / "err.txt");
  Kill(SIGTERM);
  EXPECT_EQ(Wait(10), 0) << ReadFile(dir / "err.txt");
  notify.Stop();
  const std::string err = ReadFile(dir / "err.txt");
  const std::string said = "cannot write the record file " + record + ": measurements are published but NOT recorded";
  ASSERT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << "said once: " << err;
  std::uint64_t acked = 0;
  std::ifstream(spool() / "acked") >> acked;
  EXPECT_GE(acked, 200u);
  EXPECT_EQ(CollectSeqs(broker, "historian", kMeasurements, acked), OneTo(acked));
}

}  // namespace

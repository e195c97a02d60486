// The publisher's thread against a mosquitto of the test's own: with
// nothing to send it sleeps (no loop coming round every few milliseconds on
// an idle plant PC), and a line spooled, a retained message or the end
// wakes it at once.
#include "publish/publisher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "publish/spool.h"
#include "tests/publish/broker.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

template <typename Done>
bool Within(double seconds, Done done) {
  const auto start = Clock::now();
  while (Since(start) < seconds) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// The voluntary context switches of this process's thread named `name`
// (each a wake-up from a wait), or -1 when there is none.
long WakeUpsOf(const std::string& name) {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (!std::getline(comm, line) || line != name) continue;
    std::ifstream status(task.path() / "status");
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

class PublisherThread : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-publisher-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    fs::create_directories(root / "broker");
    ASSERT_TRUE(broker.Start(root / "broker"));
    std::string error;
    ASSERT_TRUE(spool.Open(root / "spool", Spool::kDefaultCapBytes, &error)) << error;
    PublisherConfig config;
    config.broker.host = "127.0.0.1";
    config.broker.port = static_cast<std::uint16_t>(broker.port());
    config.prefix = "test/idle";
    config.keepaliveSeconds = 60;
    ASSERT_TRUE(publisher.Start(config, &error)) << error;
  }
  void TearDown() override {
    publisher.Stop();
    spool.Close();
    broker.Stop();
    fs::remove_all(root);
  }

  void Spool1() { ASSERT_TRUE(spool.Append("{\"seq\":" + std::to_string(spool.NextSeq()) + "}")); }

  fs::path root;
  TestBroker broker;
  Spool spool;
  Publisher publisher{spool};
};

TEST_F(PublisherThread, SleepsWhenIdleAndWakesForWhatComes) {
  for (int i = 0; i < 3; ++i) Spool1();
  ASSERT_TRUE(Within(10, [&] { return spool.AckedThrough() == 3; }));
  // Once the spool is synced (at most a second after the last line) there
  // is nothing to do.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const long before = WakeUpsOf("qx-publish");
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(WakeUpsOf("qx-publish") - before, 5) << "an idle publisher does not come round every loop period";

  // A line spooled now goes out at once, not after the sleep (half the
  // keep-alive: 30 s).
  Spool1();
  EXPECT_TRUE(Within(2, [&] { return spool.AckedThrough() == 4; }));

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto stopping = Clock::now();
  publisher.Stop();
  EXPECT_LT(Since(stopping), 3.0) << "the end wakes a sleeping thread";
  EXPECT_EQ(Subscribe(broker, {"-t", "test/idle/status", "-C", "1"}, 5), "offline\n");
}

}  // namespace

// The publisher killed: `publish` runs RUN against qx-sensor-sim and
// publishes every measurement to a mosquitto of the test's own (127.0.0.1,
// a free port) through one spool folder kept across all kills, and is
// SIGKILLed at seeded moments.  A subscriber with a persistent QoS 1
// session sees everything the broker got; a measurement reaches the broker
// only after it was spooled, so what the subscriber saw was reported as
// spooled.  After each kill, read with the spool's own parsers:
//
//   - every segment holds whole lines only, each with its seq, seqs rising
//     over all segments; the acknowledged mark reads back;
//   - every seq the broker got is still spooled with the same message, or
//     at or below the acknowledged mark (everything before the oldest
//     segment counts as acknowledged, as the spool reads it);
//   - a seq always stands for the same message (spool and broker): never
//     given twice;
//   - the mark never goes back, never passes the highest seq written, and
//     every seq up to it reached the broker;
//   - the spool opens.
//
// At the end one run drains the spool: every seq from 1 to the highest
// ever written reached the broker, so nothing spooled was lost.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "publish/spool.h"
#include "publish/spool_format.h"
#include "tests/kill/kill_harness.h"
#include "tests/publish/broker.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace qx::kill {
namespace {

constexpr const char* kTopic = "kill/measurement";
constexpr const char* kWatcher = "kill-watcher";
// How long the subscriber may lag behind the broker's acknowledgements.
constexpr double kCatchUp = 10.0;

// What the spool folder holds, read with the spool's parsers.
struct SpoolState {
  std::map<std::uint64_t, std::string> lines;  // seq -> message, every segment
  std::uint64_t mark = 0;                      // the acked file's seq (0: none)
  std::uint64_t oldestFirst = 0;               // the oldest segment's name (0: none)
  int segments = 0;
  int strayMarks = 0;  // acked.tmp left by a kill between writing and renaming
};

SpoolState ReadSpool(const fs::path& folder) {
  SpoolState state;
  std::vector<std::pair<std::uint64_t, fs::path>> segments;
  if (!fs::exists(folder)) return state;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (const std::uint64_t first = SpoolSegmentNameSeq(name)) {
      segments.emplace_back(first, entry.path());
    } else if (name == "acked") {
      const AckedMarkParse mark = ParseAckedMark(ReadBytes(entry.path()));
      EXPECT_TRUE(mark.seq.has_value()) << "the acked mark does not read back: " << mark.error;
      state.mark = mark.seq.value_or(0);
    } else if (name == "acked.tmp") {
      ++state.strayMarks;
    } else {
      ADD_FAILURE() << "an unknown file in the spool: " << name;
    }
  }
  std::sort(segments.begin(), segments.end());
  if (!segments.empty()) state.oldestFirst = segments.front().first;
  std::uint64_t before = 0;  // the highest seq of the segments before
  for (const auto& [first, path] : segments) {
    ++state.segments;
    const std::string bytes = ReadBytes(path);
    const SpoolSegmentParse parse = ParseSpoolSegment(bytes, first);
    EXPECT_EQ(parse.wholeBytes, bytes.size()) << path << " ends inside a line";
    EXPECT_EQ(parse.problemCount, 0u)
        << path << ": " << (parse.problems.empty() ? "" : SpoolProblemText(parse.problems[0]));
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = bytes.substr(at, end - at);
      const auto seq = SpoolLineSeq(line);
      if (!seq) continue;
      EXPECT_GT(*seq, before) << path << ": seq " << *seq << " not above the one before";
      before = std::max(before, *seq);
      state.lines[*seq] = line;
    }
  }
  return state;
}

class PublishKill : public KillTest {
 protected:
  void SetUp() override {
    KillTest::SetUp();
    fs::create_directories(dir / "broker");
    ASSERT_TRUE(broker.Start(dir / "broker")) << ReadBytes(dir / "broker" / "mosquitto.log");
    OpenSession(broker, kWatcher, kTopic);
    watcher = Start({"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(broker.port()), "-c", "-q", "1",
                     "-i", kWatcher, "-t", kTopic},
                    {}, dir / "seen.txt", dir / "watcher.err");
    ASSERT_GT(watcher, 0);
  }
  void TearDown() override {
    if (watcher > 0) KillAfter(watcher, 0.0);
    broker.Stop();
    KillTest::TearDown();
  }
  std::vector<std::string> Publish(const std::vector<std::string>& more) const {
    std::vector<std::string> argv{QX_PRODUCT, "--port", link, "publish", "--broker",
                                  "mqtt://127.0.0.1:" + std::to_string(broker.port()), "--prefix", "kill",
                                  "--spool", (dir / "spool").string()};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  }
  // Every message by its seq, from the spool and the broker: a seq that
  // came with two different messages fails.
  void Record(std::uint64_t seq, const std::string& message, const char* where) {
    const auto [it, fresh] = known.emplace(seq, message);
    if (fresh || it->second == message) return;
    ++reused;
    ADD_FAILURE() << "seq " << seq << " given twice (" << where << "):\n" << it->second << "\n" << message;
  }
  // Takes the messages the subscriber printed since the last call.
  void TakeSeen() {
    const std::string bytes = WholeLines(ReadBytes(dir / "seen.txt"));
    for (std::size_t end; (end = bytes.find('\n', seenBytes)) != std::string::npos; seenBytes = end + 1) {
      const std::string message = bytes.substr(seenBytes, end - seenBytes);
      ++messages;
      const std::vector<std::uint64_t> seqs = SeqsIn(message);
      if (seqs.empty()) continue;
      Record(seqs.front(), message, "broker");
      brokerSeqs.insert(seqs.front());
    }
  }
  // Waits for the subscriber to have seen every seq 1..n; the ones missing.
  std::vector<std::uint64_t> MissingUpTo(std::uint64_t n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kCatchUp);
    std::vector<std::uint64_t> missing;
    for (;;) {
      TakeSeen();
      missing.clear();
      for (std::uint64_t s = 1; s <= n; ++s)
        if (!brokerSeqs.count(s)) missing.push_back(s);
      if (missing.empty() || std::chrono::steady_clock::now() > end) return missing;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  TestBroker broker;
  pid_t watcher = -1;
  std::map<std::uint64_t, std::string> known;  // seq -> message, from the spool and the broker
  std::set<std::uint64_t> brokerSeqs;
  std::size_t seenBytes = 0;  // of the subscriber's output, taken
  std::size_t messages = 0;   // the subscriber printed, duplicates included
  int reused = 0;
};

TEST_F(PublishKill, SpoolHoldsEverythingTheBrokerGotAndNeverGivesASeqTwice) {
  StartSensor();
  int killed = 0, folders = 0, strayMarks = 0;
  std::uint64_t lastMark = 0, highest = 0, stillSpooled = 0;
  for (int k = 0; k < Kills(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const pid_t pid = Start(Publish({}), Env(dir), dir / "out.txt", dir / "err.txt");
    ASSERT_GT(pid, 0);
    killed += KillAfter(pid, Uniform(0.3, 4.0));
    const SpoolState spool = ReadSpool(dir / "spool");
    ++folders;
    strayMarks += spool.strayMarks;
    for (const auto& [seq, line] : spool.lines) Record(seq, line, "spool");
    const std::uint64_t written = spool.lines.empty() ? 0 : spool.lines.rbegin()->first;
    // The mark: never back, never past what was written.
    EXPECT_GE(spool.mark, lastMark) << "the acknowledged mark went back";
    EXPECT_LE(spool.mark, std::max(written, highest)) << "a mark past every seq written";
    lastMark = std::max(lastMark, spool.mark);
    highest = std::max(highest, written);
    // Every seq up to the mark reached the broker.
    const std::vector<std::uint64_t> missing = MissingUpTo(spool.mark);
    EXPECT_TRUE(missing.empty()) << missing.size() << " seqs at or below the mark " << spool.mark
                                 << " never reached the broker, the first " << missing.front();
    // Everything the broker got is spooled or acknowledged.
    TakeSeen();
    const std::uint64_t taken = std::max(spool.mark, spool.oldestFirst ? spool.oldestFirst - 1 : 0);
    for (const std::uint64_t seq : brokerSeqs) {
      if (seq <= taken) continue;
      const auto line = spool.lines.find(seq);
      EXPECT_TRUE(line != spool.lines.end()) << "seq " << seq << " reached the broker and is gone from the spool";
    }
    stillSpooled = static_cast<std::uint64_t>(std::count_if(
        spool.lines.begin(), spool.lines.end(), [&spool](const auto& line) { return line.first > spool.mark; }));
    // The spool opens, and numbering goes on above everything written.
    Spool reopened;
    std::string error;
    ASSERT_TRUE(reopened.Open(dir / "spool", Spool::kDefaultCapBytes, &error)) << error;
    EXPECT_GT(reopened.NextSeq(), highest);
    reopened.Close();
  }
  // One run to the end drains the spool: then the broker has every seq.
  const ChildResult drained = RunChild(Publish({"--samples", "3", "--drain-timeout", "60"}), Env(dir));
  EXPECT_EQ(drained.exitCode, 0) << drained.err;
  const SpoolState after = ReadSpool(dir / "spool");
  for (const auto& [seq, line] : after.lines) Record(seq, line, "spool");
  highest = std::max({highest, after.mark, after.lines.empty() ? 0 : after.lines.rbegin()->first});
  const std::vector<std::uint64_t> lost = MissingUpTo(highest);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << highest << " seqs never reached the broker, the first "
                            << lost.front();
  TakeSeen();
  std::printf("publish: %d kills (%d while running), %d spool folders checked (%d stray acked.tmp), %llu seqs "
              "written, %zu reached the broker (%zu messages with duplicates), %llu waiting (above the mark "
              "%llu) at the last kill; %zu lost, %d seqs given twice\n",
              Kills(), killed, folders, strayMarks, static_cast<unsigned long long>(highest), brokerSeqs.size(),
              messages, static_cast<unsigned long long>(stillSpooled), static_cast<unsigned long long>(lastMark),
              lost.size(), reused);
}

}  // namespace
}  // namespace qx::kill

// The spool: numbering that goes on across restarts, lines read back in seq
// order across segments, segments removed only once acknowledged, what a
// killed program leaves behind, a torn last line, and the size cap that
// refuses and counts instead of dropping silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "publish/spool.h"

namespace fs = std::filesystem;

namespace {

std::string Line(std::uint64_t seq) { return "{\"seq\":" + std::to_string(seq) + ",\"mvalue\":" + std::to_string(seq * 7) + "}"; }

class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-spool-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    dir = root / "spool";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Opens `spool` on `where` with small segments (a few lines each).
  void Open(Spool& spool, const fs::path& where, std::uint64_t cap = Spool::kDefaultCapBytes) {
    std::string error;
    ASSERT_TRUE(spool.Open(where, cap, &error, kSmallSegment)) << error;
  }
  // Appends n measurements; the seqs they got.
  static std::vector<std::uint64_t> Append(Spool& spool, int n) {
    std::vector<std::uint64_t> seqs;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t seq = spool.NextSeq();
      if (spool.Append(Line(seq))) seqs.push_back(seq);
    }
    return seqs;
  }
  // The one segment of a spool of a few lines.
  fs::path OnlySegment() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".jsonl") found.push_back(e.path());
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? fs::path() : found.front();
  }
  static std::size_t Segments(const fs::path& where) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(where)) n += e.path().extension() == ".jsonl";
    return n;
  }

  static constexpr std::uint64_t kSmallSegment = 100;  // bytes: four lines
  fs::path root, dir;
};

TEST_F(SpoolTest, ReadsEveryLineInOrderAcrossSegmentsAndAfterARewind) {
  Spool spool;
  Open(spool, dir);
  EXPECT_EQ(spool.NextSeq(), 1u);
  ASSERT_EQ(Append(spool, 40).size(), 40u);
  EXPECT_GT(Segments(dir), 5u);
  EXPECT_EQ(spool.LastWritten(), 40u);
  EXPECT_EQ(spool.Backlog(), 40u);
  std::string line;
  for (std::uint64_t seq = 1; seq <= 40; ++seq) {
    ASSERT_TRUE(spool.ReadLine(seq, &line)) << seq;
    EXPECT_EQ(line, Line(seq));
  }
  EXPECT_FALSE(spool.ReadLine(41, &line)) << "not written yet";
  // A reconnect sends again from an earlier seq.
  ASSERT_TRUE(spool.ReadLine(3, &line));
  EXPECT_EQ(line, Line(3));
  ASSERT_TRUE(spool.ReadLine(4, &line));
  EXPECT_EQ(line, Line(4));
}

// Acknowledgements may come in any order; the mark moves only over a run
// without gaps, and a segment goes only when all of it is acknowledged.
TEST_F(SpoolTest, RemovesSegmentsOnlyBelowAGaplessAcknowledgement) {
  Spool spool;
  Open(spool, dir);
  Append(spool, 40);
  const std::size_t before = Segments(dir);
  for (std::uint64_t seq = 2; seq <= 30; ++seq) spool.Acknowledge(seq);
  EXPECT_EQ(spool.AckedThrough(), 0u) << "seq 1 is still out";
  EXPECT_EQ(Segments(dir), before);
  spool.Acknowledge(1);
  EXPECT_EQ(spool.AckedThrough(), 30u);
  EXPECT_EQ(spool.Backlog(), 10u);
  EXPECT_LT(Segments(dir), before);
  std::string line;
  for (std::uint64_t seq = 31; seq <= 40; ++seq) {
    ASSERT_TRUE(spool.ReadLine(seq, &line)) << "an unacknowledged line was removed: " << seq;
    EXPECT_EQ(line, Line(seq));
  }
  spool.Acknowledge(30);  // again, and one never sent: no effect
  spool.Acknowledge(99);
  EXPECT_EQ(spool.AckedThrough(), 30u);
}

// Numbering goes on after a restart: with lines waiting, with everything
// acknowledged (no segment left at all), and after a crash that left the
// files as they were written.
TEST_F(SpoolTest, NumberingGoesOnAcrossRestarts) {
  {
    Spool spool;
    Open(spool, dir);
    Append(spool, 10);
    for (std::uint64_t seq = 1; seq <= 4; ++seq) spool.Acknowledge(seq);
  }
  {
    Spool spool;
    Open(spool, dir);
    EXPECT_EQ(spool.NextSeq(), 11u);
    EXPECT_EQ(spool.AckedThrough(), 4u);
    EXPECT_EQ(spool.Backlog(), 6u);
    std::string line;
    ASSERT_TRUE(spool.ReadLine(5, &line));
    EXPECT_EQ(line, Line(5));
    Append(spool, 5);
    for (std::uint64_t seq = 5; seq <= 15; ++seq) spool.Acknowledge(seq);
  }
  EXPECT_EQ(Segments(dir), 0u) << "a drained spool keeps only its mark";
  Spool spool;
  Open(spool, dir);
  EXPECT_EQ(spool.NextSeq(), 16u);
  EXPECT_EQ(spool.Backlog(), 0u);
}

// A killed program never reaches Close: what it leaves is the folder as it
// was at the moment of the kill (copied here while the spool is open).
TEST_F(SpoolTest, AKilledProgramLeavesEveryLineItHadAppended) {
  Spool spool;
  Open(spool, dir);
  Append(spool, 25);
  for (std::uint64_t seq = 1; seq <= 12; ++seq) spool.Acknowledge(seq);
  // Killed before and after the once-a-second sync: the acknowledged mark
  // may lag (those lines go again), the lines never.
  for (const bool synced : {false, true}) {
    SCOPED_TRACE(synced ? "after a sync" : "before a sync");
    if (synced) spool.Sync();
    const fs::path copy = root / (synced ? "killed-after-sync" : "killed-before-sync");
    fs::copy(dir, copy);
    Spool reopened;
    Open(reopened, copy);
    EXPECT_EQ(reopened.NextSeq(), 26u);
    if (synced) {
      EXPECT_EQ(reopened.AckedThrough(), 12u);
    }
    EXPECT_LE(reopened.AckedThrough(), 12u) << "never ahead of the broker";
    std::string line;
    for (std::uint64_t seq = reopened.AckedThrough() + 1; seq <= 25; ++seq) {
      ASSERT_TRUE(reopened.ReadLine(seq, &line)) << seq;
      EXPECT_EQ(line, Line(seq));
    }
  }
}

// A power cut can tear the last line: it is cut off, its seq is given again.
TEST_F(SpoolTest, ATornLastLineIsCutOff) {
  {
    Spool spool;
    Open(spool, dir);
    Append(spool, 3);
  }
  const fs::path newest = OnlySegment();
  std::ofstream(newest, std::ios::app) << "{\"seq\":4,\"mval";
  Spool spool;
  Open(spool, dir);
  EXPECT_EQ(spool.NextSeq(), 4u);
  ASSERT_TRUE(spool.Append(Line(4)));
  std::string line;
  ASSERT_TRUE(spool.ReadLine(3, &line));
  ASSERT_TRUE(spool.ReadLine(4, &line));
  EXPECT_EQ(line, Line(4));
}

// A power cut can leave zeros where blocks had not reached the disk, and a
// damaged acknowledged mark.  Numbering goes on after the highest seq still
// in the files (a seq given twice would make consumers drop a measurement),
// and a mark that cannot be read takes nothing as delivered.
TEST_F(SpoolTest, DamageLeftByAPowerCutNeverRestartsTheNumbering) {
  const std::string zeros(64, '\0');
  const struct {
    const char* name;
    std::string segment, mark;  // mark "": no file
    std::uint64_t acked;
    std::vector<std::uint64_t> readable;
  } cases[] = {
      {"the last line behind zeros", Line(1) + "\n" + Line(2) + "\n" + zeros + Line(3) + "\n", "", 0, {1, 2}},
      {"zeros between lines", Line(1) + "\n" + zeros + "\n" + Line(3) + "\n", "", 0, {1, 3}},
      {"zeros as the torn tail", Line(1) + "\n" + Line(2) + "\n" + Line(3) + "\n" + zeros, "", 0, {1, 2, 3}},
      {"a damaged mark", Line(1) + "\n" + Line(2) + "\n" + Line(3) + "\n", "2x\n", 0, {1, 2, 3}},
      {"a good mark", Line(1) + "\n" + Line(2) + "\n" + Line(3) + "\n", "2\n", 2, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path where = root / c.name;
    fs::create_directories(where);
    std::ofstream(where / "00000000000000000001.jsonl", std::ios::binary) << c.segment;
    if (!c.mark.empty()) std::ofstream(where / "acked", std::ios::binary) << c.mark;
    Spool spool;
    Open(spool, where);
    EXPECT_EQ(spool.NextSeq(), 4u);
    EXPECT_EQ(spool.AckedThrough(), c.acked);
    std::string line;
    for (const std::uint64_t seq : c.readable) {
      EXPECT_TRUE(spool.ReadLine(seq, &line)) << seq;
      EXPECT_EQ(line, Line(seq));
    }
    ASSERT_TRUE(spool.Append(Line(4)));
    ASSERT_TRUE(spool.ReadLine(4, &line));
    EXPECT_EQ(line, Line(4));
  }
}

// At the cap a measurement is refused and counted, its seq stays free (no
// gap), and once the broker has taken lines the spool takes more.
TEST_F(SpoolTest, TheCapRefusesCountsAndFreesAgain) {
  Spool spool;
  std::uint64_t cap = 0;
  for (std::uint64_t seq = 1; seq <= 20; ++seq) cap += Line(seq).size() + 1;
  Open(spool, dir, cap);
  const auto kept = Append(spool, 30);
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_TRUE(spool.Full());
  EXPECT_EQ(spool.NotKept(), 10u);
  EXPECT_EQ(spool.NextSeq(), 21u) << "a refused measurement takes no seq";
  for (std::uint64_t seq = 1; seq <= 10; ++seq) spool.Acknowledge(seq);
  const auto more = Append(spool, 3);
  EXPECT_EQ(more, (std::vector<std::uint64_t>{21, 22, 23}));
  EXPECT_FALSE(spool.Full());
  EXPECT_EQ(spool.NotKept(), 10u);
}

// A line lost from the files (a power cut before the sync) is reported
// missing; the reader goes on with the next without losing its place.
TEST_F(SpoolTest, AMissingLineIsSkippedNotMistaken) {
  {
    Spool spool;
    Open(spool, dir);
    Append(spool, 3);
  }
  std::ofstream(OnlySegment(), std::ios::trunc) << Line(1) << "\n" << Line(3) << "\n";
  Spool spool;
  Open(spool, dir);
  std::string line;
  ASSERT_TRUE(spool.ReadLine(1, &line));
  EXPECT_FALSE(spool.ReadLine(2, &line));
  ASSERT_TRUE(spool.ReadLine(3, &line));
  EXPECT_EQ(line, Line(3));
}

TEST_F(SpoolTest, AFolderThatCannotBeMadeIsRefused) {
  std::ofstream(root / "file") << "x";
  Spool spool;
  std::string error;
  EXPECT_FALSE(spool.Open(root / "file" / "spool", Spool::kDefaultCapBytes, &error));
  EXPECT_NE(error.find("cannot use the spool folder"), std::string::npos) << error;
}

}  // namespace

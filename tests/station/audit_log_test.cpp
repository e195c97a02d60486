// The audit log's hash chain: a log written by the program verifies, and
// every kind of tampering is found at the line where it was done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audit/audit_line.h"
#include "audit/audit_trail.h"

namespace {

using qx::audit::Entry;

class AuditLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and test name keep runs and tests from sharing a directory, and remove_all clears
    // anything an earlier run left behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("qx_audit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    trail_.SetPath((dir_ / "audit.log").string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static Entry Line(int n) {
    Entry e;
    // The time keeps its shape only for n from 0 to 9.
    e.time = "2026-12-14T10:00:0" + std::to_string(n) + "Z";
    e.who = "op";
    e.host = "bench";
    e.port = "COM1 (/dev/ttyUSB0)";
    e.sensor = "QX-25; firmware 3.16";
    e.write = "SEND EEPROM";
    e.changes = {{"PARA0 Average", std::to_string(n), std::to_string(n + 1)}};
    e.outcome = "done";
    return e;
  }
  // A log of `count` lines, appended one by one as the program does.
  std::string Written(int count) {
    for (int i = 1; i <= count; ++i) EXPECT_TRUE(trail_.Append(Line(i)));
    return Text();
  }
  std::string Text() const {
    // Binary mode keeps carriage returns and line ends exactly as they were written.
    std::ifstream in(trail_.Path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Replace(const std::string& text) const { std::ofstream(trail_.Path(), std::ios::binary) << text; }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line ends, and a final line without one still comes out.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Puts a line end after every line, including the last.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
  }

  std::filesystem::path dir_;
  qx::audit::AuditTrail trail_;
};

TEST_F(AuditLog, AWrittenLogIsIntactAndEachLineSaysWhoWhatWhereAndHow) {
  const std::string text = Written(3);
  const auto v = qx::audit::VerifyFile(trail_.Path());
  EXPECT_TRUE(v.intact) << v.reason;
  EXPECT_EQ(v.lines, 3u);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 3u);
  // The part before prev= shows the field names and their order: who is written as operator, and
  // each change as key, old value, arrow and new value.
  EXPECT_EQ(lines[1].substr(0, lines[1].find("\tprev=")),
            "time=2026-12-14T10:00:02Z\toperator=op\thost=bench\tport=COM1 (/dev/ttyUSB0)\t"
            "sensor=QX-25; firmware 3.16\twrite=SEND EEPROM\tchanges=PARA0 Average 2 -> 3\toutcome=done");
  // The chain's first line links to the fixed FirstPrev value.
  EXPECT_NE(lines[0].find("\tprev=" + qx::audit::FirstPrev() + "\thash="), std::string::npos);
}

// Values with tabs, line ends and backslashes stay on their one line.
TEST_F(AuditLog, ValuesCannotSplitOrForgeALine) {
  Entry e = Line(1);
  // Tabs, a line end and a trailing backslash in sensor, and a carriage return with a forged time
  // field in outcome, must all be escaped.
  e.sensor = "id\twith\ttabs\nand a line end\\";
  e.outcome = "failed: x\r\ttime=forged";
  ASSERT_TRUE(trail_.Append(e));
  ASSERT_TRUE(trail_.Append(Line(2)));
  const auto lines = Lines(Text());
  ASSERT_EQ(lines.size(), 2u);
  // Backslashes are doubled, and tab and line end are written as backslash-t and backslash-n, so
  // the real tab before write= is still the only separator.
  EXPECT_NE(lines[0].find("sensor=id\\twith\\ttabs\\nand a line end\\\\\twrite="), std::string::npos);
  // The chain still verifies over the escaped text.
  EXPECT_TRUE(qx::audit::VerifyFile(trail_.Path()).intact);
}

// One tampering case: a name for test output, the function applied to the five written lines, and
// the line VerifyFile must name.
struct Tampering {
  const char* name;
  // The log's five lines as the program wrote them -> the tampered text.
  std::string (*tamper)(std::vector<std::string> lines);
  std::size_t brokenLine;
};

// gtest prints a parameter through PrintTo, so each case shows by its name.
void PrintTo(const Tampering& t, std::ostream* os) { *os << t.name; }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

const Tampering kTamperings[] = {
    {"third line removed", [](std::vector<std::string> l) { l.erase(l.begin() + 2); return JoinLines(l); }, 3},
    {"first line removed", [](std::vector<std::string> l) { l.erase(l.begin()); return JoinLines(l); }, 1},
    {"second line's outcome edited",
     [](std::vector<std::string> l) {
       // 12 is the length of outcome=done, so the edit keeps the line's length.
       l[1].replace(l[1].find("outcome=done"), 12, "outcome=fine");
       return JoinLines(l);
     },
     2},
    {"last line's values edited",
     [](std::vector<std::string> l) {
       // 14 is the length of Average 5 -> 6.
       l[4].replace(l[4].find("Average 5 -> 6"), 14, "Average 5 -> 9");
       return JoinLines(l);
     },
     5},
    {"second and third swapped", [](std::vector<std::string> l) { std::swap(l[1], l[2]); return JoinLines(l); }, 2},
    {"last moved to the front",
     [](std::vector<std::string> l) { std::rotate(l.begin(), l.begin() + 4, l.end()); return JoinLines(l); }, 1},
    {"line appended by hand without a hash",
     [](std::vector<std::string> l) {
       l.push_back("time=2026-12-14T11:00:00Z\toperator=op\twrite=SEND EEPROM\toutcome=done");
       return JoinLines(l);
     },
     6},
    {"line appended by hand with a made-up hash",
     [](std::vector<std::string> l) {
       l.push_back(l[4].substr(0, l[4].find("\tprev=")) + "\tprev=" + std::string(64, '1') + "\thash=" +
                   std::string(64, '2'));
       return JoinLines(l);
     },
     6},
    {"a copy of a line inserted", [](std::vector<std::string> l) { l.insert(l.begin() + 3, l[1]); return JoinLines(l); }, 4},
    {"cut in the middle of the last line",
     [](std::vector<std::string> l) {
       const std::string text = JoinLines(l);
       return text.substr(0, text.size() - 40);
     },
     5},
    {"cut just before the last line end",
     [](std::vector<std::string> l) {
       const std::string text = JoinLines(l);
       // Only the final line end is dropped: the hash is whole, yet the line still counts as
       // broken.
       return text.substr(0, text.size() - 1);
     },
     5},
    {"empty line inserted", [](std::vector<std::string> l) { l.insert(l.begin() + 2, ""); return JoinLines(l); }, 3},
};

class AuditTampering : public AuditLog, public ::testing::WithParamInterface<Tampering> {};

TEST_P(AuditTampering, IsFoundAtTheLineWhereItWasDone) {
  // Five lines are written first, so every tampering finds indexes 0 to 4 present.
  const auto lines = Lines(Written(5));
  ASSERT_EQ(lines.size(), 5u);
  Replace(GetParam().tamper(lines));
  const auto v = qx::audit::VerifyFile(trail_.Path());
  EXPECT_FALSE(v.intact);
  EXPECT_EQ(v.brokenLine, GetParam().brokenLine) << v.reason;
  EXPECT_FALSE(v.reason.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AuditTampering, ::testing::ValuesIn(kTamperings));

// The program appending after a cut keeps its own line whole: the damage
// stays reported where it is, and the chain goes on after it.
TEST_F(AuditLog, AppendingAfterACutStartsANewLine) {
  const std::string text = Written(2);
  Replace(text.substr(0, text.size() - 30));
  ASSERT_TRUE(trail_.Append(Line(3)));
  const auto lines = Lines(Text());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].rfind("time=2026-12-14T10:00:03Z", 0), 0u);
  const auto v = qx::audit::VerifyFile(trail_.Path());
  EXPECT_EQ(v.brokenLine, 2u);
}

TEST_F(AuditLog, AnUnwritableLogIsSaid) {
  // The directory does not exist, so the append fails and lastError names the path.
  trail_.SetPath((dir_ / "no-such-dir" / "audit.log").string());
  EXPECT_FALSE(trail_.Append(Line(1)));
  EXPECT_NE(trail_.lastError().find("no-such-dir"), std::string::npos);
  const auto v = qx::audit::VerifyFile(trail_.Path());
  EXPECT_FALSE(v.intact);
  EXPECT_EQ(v.brokenLine, 0u);
}

}  // namespace

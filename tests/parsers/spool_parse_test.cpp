// The publish spool's files as bytes: the seqs a segment's lines carry,
// where its whole lines end, the lines that are named as damaged, the
// acknowledged mark and the segment names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/spool_format.h"

namespace {

std::string Line(std::uint64_t seq) { return "{\"seq\":" + std::to_string(seq) + ",\"mvalue\":2467}\n"; }

TEST(SpoolParse, LineSeq) {
  const struct {
    std::string line;
    std::uint64_t seq;  // 0: none
  } cases[] = {
      {"{\"seq\":17,\"time\":\"x\"}", 17},
      {"{\"seq\":17}", 17},
      {"{\"seq\":18446744073709551615,", UINT64_MAX},
      {"{\"seq\":18446744073709551616,", 0},  // past 64 bits
      {"{\"seq\":0,", 0},
      {"{\"seq\":17", 0},      // cut after the number
      {"{\"seq\":17x,", 0},    // more than a number
      {"{\"seq\":-1,", 0},
      {"{\"seq\":,", 0},
      {"{ \"seq\":17,", 0},
      {std::string("\0\0{\"seq\":17,", 12), 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SpoolLineSeq(c.line).value_or(0), c.seq);
  }
}

TEST(SpoolParse, Segments) {
  const std::string zeros(40, '\0');
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t nameSeq;
    std::size_t lines, seqLines;
    std::uint64_t firstSeq, lastSeq;
    std::size_t wholeBytes;
    std::uint64_t highestSeq;  // where numbering goes on from
    std::vector<std::size_t> problemLines;
    const char* firstProblem;
  } cases[] = {
      {"empty", "", 1, 0, 0, 0, 0, 0, 0, {}, ""},
      {"three lines", Line(5) + Line(6) + Line(7), 5, 3, 3, 5, 7, 3 * Line(5).size(), 7, {}, ""},
      {"a gap where a write was refused", Line(5) + Line(7), 5, 2, 2, 5, 7, 2 * Line(5).size(), 7, {}, ""},
      {"a torn tail", Line(5) + Line(6).substr(0, 9), 5, 1, 1, 5, 5, Line(5).size(), 5, {}, ""},
      {"only a torn tail", Line(5).substr(0, 9), 5, 0, 0, 0, 0, 0, 4, {}, ""},
      // A power cut can leave zeros where a block had not reached the disk;
      // the line after them still counts.
      {"zeros, then a line", Line(5) + zeros + "\n" + Line(7), 5, 3, 2, 5, 7,
       2 * Line(5).size() + zeros.size() + 1, 7, {2}, "line 2: no seq at its start"},
      // Its seq cannot be read, but it had one: numbering goes on past it.
      {"a last line behind zeros", Line(5) + Line(6) + zeros + Line(7), 5, 3, 2, 5, 6,
       3 * Line(5).size() + zeros.size(), 7, {3}, "line 3: no seq at its start"},
      {"a seq below the name", Line(4) + Line(5), 5, 2, 1, 5, 5, 2 * Line(5).size(), 5, {1},
       "line 1: seq 4 is below the segment's first, 5"},
      {"a seq that does not rise", Line(5) + Line(6) + Line(6) + Line(3), 1, 4, 2, 5, 6, 4 * Line(5).size(), 8,
       {3, 4}, "line 3: seq 6 does not follow seq 6"},
      {"a blank line", Line(5) + "\n" + Line(6), 5, 3, 2, 5, 6, 2 * Line(5).size() + 1, 6, {2}, "line 2: no seq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SpoolSegmentParse r = ParseSpoolSegment(c.bytes, c.nameSeq);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.seqLines, c.seqLines);
    EXPECT_EQ(r.firstSeq, c.firstSeq);
    EXPECT_EQ(r.lastSeq, c.lastSeq);
    EXPECT_EQ(r.wholeBytes, c.wholeBytes);
    EXPECT_EQ(SpoolSegmentHighestSeq(r, c.nameSeq), c.highestSeq);
    std::vector<std::size_t> lines;
    for (const auto& p : r.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, c.problemLines);
    EXPECT_EQ(r.problemCount, c.problemLines.size());
    if (!r.problems.empty()) EXPECT_EQ(SpoolProblemText(r.problems.front()).rfind(c.firstProblem, 0), 0u);
  }
}

// A segment full of damage keeps the first problems and counts them all.
TEST(SpoolParse, ProblemsAreKeptUpToTheirCapAndAllCounted) {
  const std::string bytes(100, '\n');
  const SpoolSegmentParse r = ParseSpoolSegment(bytes, 1);
  EXPECT_EQ(r.problemCount, 100u);
  ASSERT_EQ(r.problems.size(), SpoolSegmentParse::kMaxProblems);
  EXPECT_EQ(r.problems.back().line, SpoolSegmentParse::kMaxProblems);
  EXPECT_EQ(SpoolSegmentHighestSeq(r, 1), 100u) << "each damaged line had a seq";
}

TEST(SpoolParse, AckedMark) {
  const struct {
    std::string bytes;
    std::uint64_t seq;  // 0 with ok false: refused
    bool ok;
  } cases[] = {
      {"1200\n", 1200, true}, {"1200", 1200, true},  {"0\n", 0, true},      {"", 0, false},
      {"\n", 0, false},       {"12ab\n", 0, false},  {"-3\n", 0, false},    {"12\n\n", 0, false},
      {" 12\n", 0, false},    {"99999999999999999999\n", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const AckedMarkParse r = ParseAckedMark(c.bytes);
    EXPECT_EQ(r.seq.has_value(), c.ok);
    EXPECT_EQ(r.seq.value_or(0), c.seq);
    EXPECT_EQ(r.error.empty(), c.ok);
  }
  EXPECT_EQ(ParseAckedMark(AckedMarkText(UINT64_MAX)).seq, UINT64_MAX);
}

TEST(SpoolParse, SegmentNames) {
  EXPECT_EQ(SpoolSegmentName(1), "00000000000000000001.jsonl");
  EXPECT_EQ(SpoolSegmentNameSeq(SpoolSegmentName(1234567)), 1234567u);
  EXPECT_EQ(SpoolSegmentNameSeq(SpoolSegmentName(UINT64_MAX)), UINT64_MAX);
  for (const char* other : {"acked", "acked.tmp", "0000000000000000001.jsonl", "00000000000000000001.json",
                            "0000000000000000000x.jsonl", "99999999999999999999.jsonl", "00000000000000000001.jsonl~"})
    EXPECT_EQ(SpoolSegmentNameSeq(other), 0u) << other;
}

}  // namespace

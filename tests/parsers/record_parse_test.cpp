// The record file's bytes to header and samples: the header line at fault
// when refused, the first damaged data line, and the byte cap (a line it
// cuts off is dropped, not read as a shorter number).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/record_reader.h"

namespace {

// Seven header lines: date, time, increment, sample count, offset, slope, then the column names.
// The unit bytes are kept exactly as the reader expects them.
const std::string kHeader =
    "Date:\t12-14-2026\r\nTime:\t10:20:30\r\nTime-Increment[s]:\t0.5\r\nNumber of Samples:\t3\r\n"
    "Offset-Value [\xB5m]:\t-55\r\nSlope-Value [\xB5m/pixel]:\t33.25390625\r\n"
    "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n";
const std::string kLine = "2051\t1800\t2051\t2\t68148\r\n";

// partial means the byte cap stopped reading early. firstDamaged is 0 when no data line was
// damaged. message is matched as a prefix.
struct Case {
  const char* name;
  std::string bytes;
  std::uint64_t maxBytes;
  bool accepted, partial;
  std::size_t samples, firstDamaged;
  const char* message;
};

TEST(RecordParse, HeaderDataAndCap) {
  // The default cap, far above every case's size, so only the two cap cases are cut.
  const std::uint64_t all = RecordLimits{}.maxBytes;
  // As a cap, whole lets exactly the header and two data lines in. In "cap at a line end" this
  // drops the third line; whole - 3 cuts into the second line, which is dropped rather than read
  // as a shorter number.
  const std::size_t whole = kHeader.size() + 2 * kLine.size();
  const std::vector<Case> cases{
      {"good", kHeader + kLine + kLine, all, true, false, 2, 0, ""},
      {"second header line wrong", "Date:\t1\r\nTome:\t2\r\n", all, false, false, 0, 0,
       "This is not a record file, or its header is damaged: line 2 should begin with \"Time:\"."},
      {"samples not a number", kHeader.substr(0, kHeader.find("Number")) + "Number of Samples:\tmany\r\n", all,
       false, false, 0, 0, "The header is damaged: line 4 holds no number."},
      {"column line wrong", kHeader.substr(0, kHeader.find("M-VALUE")) + "A\tB\r\n", all, false, false, 0, 0,
       "The header is damaged: line 7 should name the columns"},
      {"torn last line", kHeader + kLine + "2052\t18", all, true, false, 1, 9, "1 damaged line skipped"},
      {"line with a sixth field", kHeader + "1\t2\t3\t4\t5\t6\r\n" + kLine, all, true, false, 1, 8,
       "1 damaged line skipped (the first is line 8)."},
      {"cap at a line end", kHeader + kLine + kLine + kLine, whole, true, true, 2, 0, "Only the first 2 samples"},
      {"cap inside a line", kHeader + kLine + kLine, whole - 3, true, true, 1, 0, "Only the first 1 samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordLimits limits;
    limits.maxBytes = c.maxBytes;
    RecordHeader h{};
    std::vector<RecordSample> samples;
    const RecordReadResult r = ParseRecord(c.bytes, &h, &samples, limits);
    EXPECT_EQ(r.accepted, c.accepted);
    EXPECT_EQ(r.partial, c.partial);
    EXPECT_EQ(samples.size(), c.samples);
    EXPECT_EQ(r.firstDamagedLine, c.firstDamaged);
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
    for (const RecordSample& s : samples) EXPECT_EQ(s.um, 68148);
  }
}

}  // namespace

// The linearisation file's bytes to the table's numbers: accepted, or
// refused with what is wrong and where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calib/lin_file.h"

namespace {

// The number at index i is i * 30, so the checks below can predict any entry. For 2048 words the
// last entry is 2047 * 30 = 61410, within the 0..65535 range.
std::string Numbers(std::size_t count, const char* separator = "\r\n") {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += std::to_string(i * 30) + separator;
  return text;
}

// words is the table length asked for. result is 0 when accepted and -2 when refused; problem is
// the full text LinFileProblem gives.
struct Case {
  const char* name;
  std::string bytes;
  std::size_t words;
  int result;
  const char* problem;  // LinFileProblem, or "" when accepted
};

TEST(LinParse, AcceptedAndRefused) {
  const std::vector<Case> cases{
      {"1024 lines", Numbers(1024), 1024, 0, ""},
      {"commas, more than needed", Numbers(2100, ","), 2048, 0, ""},
      {"empty", "", 1024, -2, "The file holds no numbers; the table needs 1024."},
      {"too few", Numbers(1000), 1024, -2,
       "The file ends after 1000 numbers: table index 1000 to 1023 missing (1024 needed)."},
      {"one short", Numbers(2047), 2048, -2, "The file ends after 2047 numbers: table index 2047 missing (2048 needed)."},
      {"negative", "1\n2\n-3\n", 1024, -2,
       "Line 3 (table index 2): \"-3\" is negative; the table takes whole numbers from 0 to 65535."},
      {"too large", "1 70000\n", 1024, -2,
       "Line 1 (table index 1): \"70000\" is larger than 65535; the table takes whole numbers from 0 to 65535."},
      {"fraction", "\n\n1.5\n", 1024, -2,
       "Line 3 (table index 0): \"1.5\" is not a whole number; the table takes whole numbers from 0 to 65535."},
      {"binary", std::string("\x01\x02\0", 3), 1024, -2,
       "Line 1 (table index 0): \"???\" is not a whole number; the table takes whole numbers from 0 to 65535."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinFileParse read = ParseLinFile(c.bytes, c.words);
    EXPECT_EQ(read.result, c.result);
    EXPECT_EQ(read.result == 0 ? std::string() : LinFileProblem(read.error, c.words), c.problem);
    if (read.result == 0) {
      EXPECT_EQ(read.numbers[1], 30);
      EXPECT_EQ(read.numbers[c.words - 1], (c.words - 1) * 30);
    }
    // Where the parse holds more than words entries, the entry just past the table must be 0. The
    // surplus numbers are not stored: in the comma case the 2049th number would be 61440.
    if (c.words < read.numbers.size()) {
      EXPECT_EQ(read.numbers[c.words], 0);
    }
  }
}

}  // namespace

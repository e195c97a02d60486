// The parameter file's bytes to a record: the fields taken, those left, and
// each value that is no whole number with its line and field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "params/para_file.h"

namespace {

// The three checked fields get distinct nonzero values, so a field the file does not set is seen
// to keep its base value.
ParameterRecord Base() {
  ParameterRecord r{};
  r.Power = 11;
  r.Teach_Value = 22;
  r.um_Slope = 33;
  return r;
}

// power, teach and slope are the field values expected after parsing over Base().
struct Case {
  const char* name;
  std::string bytes;
  std::uint16_t power, teach;
  std::uint32_t slope;
  std::vector<std::string> problems;  // ParaFileProblemText of each
};

// A negative value is kept as 32-bit two's complement: -2 becomes 0xFFFFFFFE. 4294967296, one past
// 32 bits, is refused instead. A 16-bit field keeps the low bits: 65537 - 65536 = 1. Names match
// in any case and with spaces trimmed. Teach-Value stays 22 in that case, so a repeated [PARA0]
// section is not read either.
TEST(ParaParse, FieldsAndProblems) {
  const std::vector<Case> cases{
      {"good", "[PARA0]\r\nPower = 500\r\nTeach-Value = 2048\r\n\r\n[PARA1]\r\num-Slope = -2\r\n", 500, 2048,
       0xFFFFFFFEu, {}},
      {"missing and empty keys keep the base", "[PARA0]\nTeach-Value =\n", 11, 22, 33, {}},
      {"not a number", "[PARA0]\nPower = high\nTeach-Value = 7\n", 11, 7, 33,
       {"line 2, [PARA0] Power: \"high\" is not a whole number"}},
      {"beyond 32 bits", "\n[PARA1]\num-Slope = 4294967296\n", 11, 22, 33,
       {"line 3, [PARA1] um-Slope: \"4294967296\" is not a whole number"}},
      {"16-bit field takes the low bits", "[PARA0]\nPower = 65537\n", 1, 22, 33, {}},
      {"wrong section", "[PARA1]\nPower = 500\n", 11, 22, 33, {}},
      {"names in any case, the first of each wins", "[para0]\n  power  = 1\nPOWER = 2\n[PARA0]\nTeach-Value = 3\n",
       1, 22, 33, {}},
      {"not an INI file", std::string("\x89PNG\r\n\x1a\n", 8), 11, 22, 33, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParaFileParse read = ParseParaFile(c.bytes, Base());
    EXPECT_EQ(read.record.Power, c.power);
    EXPECT_EQ(read.record.Teach_Value, c.teach);
    EXPECT_EQ(read.record.um_Slope, c.slope);
    std::vector<std::string> problems;
    for (const auto& p : read.problems) problems.push_back(ParaFileProblemText(p));
    EXPECT_EQ(problems, c.problems);
  }
}

TEST(ParaParse, FormattedRecordReadsBackWhole) {
  ParameterRecord r = Base();
  r.um_Offset = 0x80000000u;
  r.Para11 = 65535;
  // Parsing over an all-zero record makes memcmp fail on any field that is not written or not read
  // back. um_Offset probes the top bit of a 32-bit field; Para11 probes the 16-bit maximum.
  const ParaFileParse read = ParseParaFile(FormatParaFile(r), ParameterRecord{});
  EXPECT_EQ(std::memcmp(&read.record, &r, sizeof r), 0);
  // Every entry of results is expected to be 1 for a file FormatParaFile wrote.
  for (int result : read.results) EXPECT_EQ(result, 1);
  EXPECT_TRUE(read.problems.empty());
}

}  // namespace

// The exact text an INI object writes, puts that replace in place, the
// 80-character split, and puts that would not read back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ini_helpers.h"

namespace qx::test {
namespace {

using Items = std::vector<std::pair<const char*, long>>;

// EXPECT rather than ASSERT lets the caller still compare whatever text was written.
std::string written(Ini& ini, const TempDir& dir) {
  const std::string path = dir.file("out.ini");
  EXPECT_EQ(Ini_WriteToFile(ini, path.c_str()), 0);
  return readBytes(path);
}

// Items are put in list order, which is the order they appear in the file.
void putAll(Ini& ini, const char* section, const Items& items) {
  for (const auto& [key, value] : items) ASSERT_EQ(Ini_PutInt(ini, section, key, value), 0);
}

// Sections appear in the order they were first put, each item as "key = value" with CR LF, and a
// blank line after each section.
TEST(IniWrite, DefaultParameterFileIsByteExact) {
  TempDir dir;
  Ini ini;
  putAll(ini, "PARA0",
         {{"Power", 500},
          {"Power-Mode", 1},
          {"Polarity", 1},
          {"Eval-Mode", 1},
          {"Eval-Begin", 1},
          {"Eval-End", 1024},
          {"Teach-Value", 512},
          {"Upper-Tolerance", 100},
          {"Lower-Tolerance", 100},
          {"Average", 1},
          {"Ext.Trigger-Mode", 0},
          {"Analog-Out-Mode", 0},
          {"CCD-Operation-Mode", 0},
          {"Hardware-Mode", 1},
          {"Video-Thd-Mode", 0}});
  putAll(ini, "PARA1",
         {{"Video-Thd-Fix", 40},
          {"Video-Thd-Auto", 70},
          {"RS-232-Mode", 0},
          {"RS-232-Baudrate", 1},
          {"Filter-Type", 0},
          {"Analog-Zoom-Mode", 0},
          {"Int.Trigger-Mode", 0},
          {"Trigger-Pixel", 0},
          {"Digital-Out-Mode", 0},
          {"Para10", 0},
          {"Para11", 0},
          {"um-Slope", 1024},
          {"um-Offset", 32767}});
  EXPECT_EQ(written(ini, dir),
            "[PARA0]\r\nPower = 500\r\nPower-Mode = 1\r\nPolarity = 1\r\nEval-Mode = 1\r\n"
            "Eval-Begin = 1\r\nEval-End = 1024\r\nTeach-Value = 512\r\nUpper-Tolerance = 100\r\n"
            "Lower-Tolerance = 100\r\nAverage = 1\r\nExt.Trigger-Mode = 0\r\n"
            "Analog-Out-Mode = 0\r\nCCD-Operation-Mode = 0\r\nHardware-Mode = 1\r\n"
            "Video-Thd-Mode = 0\r\n\r\n"
            "[PARA1]\r\nVideo-Thd-Fix = 40\r\nVideo-Thd-Auto = 70\r\nRS-232-Mode = 0\r\n"
            "RS-232-Baudrate = 1\r\nFilter-Type = 0\r\nAnalog-Zoom-Mode = 0\r\n"
            "Int.Trigger-Mode = 0\r\nTrigger-Pixel = 0\r\nDigital-Out-Mode = 0\r\nPara10 = 0\r\n"
            "Para11 = 0\r\num-Slope = 1024\r\num-Offset = 32767\r\n\r\n");
}

// The key "Panel width " keeps its trailing blank when written ("Panel width  = 780"), yet the
// read-back lookups below ignore blanks and case, so "Panel width" and "Baudrate" still match.
TEST(IniWrite, SettingsFileKeepsTheTrailingBlankOfAKey) {
  TempDir dir;
  Ini ini;
  putAll(ini, "CONNECTION", {{"COM Port", 1}, {"BAUDRATE", 1}});
  putAll(ini, "APPLICATION",
         {{"Panel max", 0},
          {"Panel pos. x", 12},
          {"Panel pos. y", 34},
          {"Panel width ", 780},
          {"Panel height", 548}});
  putAll(ini, "HARDWAREINFO", {{"Hardware-Type", 1}});
  const std::string text = written(ini, dir);
  EXPECT_EQ(text,
            "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n\r\n"
            "[APPLICATION]\r\nPanel max = 0\r\nPanel pos. x = 12\r\nPanel pos. y = 34\r\n"
            "Panel width  = 780\r\nPanel height = 548\r\n\r\n"
            "[HARDWAREINFO]\r\nHardware-Type = 1\r\n\r\n");

  Ini back;
  ASSERT_EQ(readText(dir, back, text), 0);
  int value = 0;
  EXPECT_GT(Ini_GetInt(back, "CONNECTION", "Baudrate", &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_GT(Ini_GetInt(back, "APPLICATION", "Panel width", &value), 0);
  EXPECT_EQ(value, 780);
}

TEST(IniWrite, APutReplacesTheMatchingItemInItsPlace) {
  TempDir dir;
  Ini ini;
  putAll(ini, "A", {{"one", 1}, {"two", 2}});
  putAll(ini, "B", {{"x", 1}});
  // " a " matches section A and "ONE" matches "one". The item keeps its place but takes the new
  // key spelling, while the new key "three" goes to the end of A, ahead of [B].
  putAll(ini, " a ", {{"ONE", -7}, {"three", 3}});  // same section, same key
  EXPECT_EQ(written(ini, dir),
            "[A]\r\nONE = -7\r\ntwo = 2\r\nthree = 3\r\n\r\n[B]\r\nx = 1\r\n\r\n");
}

TEST(IniWrite, SignedValuesRoundTripThrough32Bits) {
  TempDir dir;
  Ini ini;
  // The L suffix keeps -2147483648 a long literal; the values round-trip at both ends of the
  // 32-bit range.
  putAll(ini, "S", {{"min", -2147483648L}, {"max", 2147483647L}, {"minus one", -1}});
  Ini back;
  ASSERT_EQ(readText(dir, back, written(ini, dir)), 0);
  for (const auto& [key, expected] :
       Items{{"min", -2147483648L}, {"max", 2147483647L}, {"minus one", -1}}) {
    int value = 0;
    EXPECT_GT(Ini_GetInt(back, "S", key, &value), 0) << key;
    EXPECT_EQ(value, expected) << key;
  }
}

TEST(IniWrite, LongValuesAreSplitInto80CharacterItemsAndJoinedOnReading) {
  TempDir dir;
  const std::string x80(80, 'x');
  // 200 characters split into items of 80, 80 and 40 named "long Line0001" to "Line0003", while
  // exactly 80 stays one item. Reading joins them under the base key, which matches without regard
  // to case.
  const std::string long200 = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
  Ini ini;
  ASSERT_EQ(Ini_PutString(ini, "S", "exact", x80.c_str()), 0);
  ASSERT_EQ(Ini_PutString(ini, "S", "long", long200.c_str()), 0);
  ASSERT_EQ(Ini_PutString(ini, "S", "after", "1"), 0);
  const std::string text = written(ini, dir);
  EXPECT_EQ(text, "[S]\r\nexact = " + x80 + "\r\nlong Line0001 = " + std::string(80, 'a') +
                      "\r\nlong Line0002 = " + std::string(80, 'b') +
                      "\r\nlong Line0003 = " + std::string(40, 'c') + "\r\nafter = 1\r\n\r\n");

  Ini back;
  ASSERT_EQ(readText(dir, back, text), 0);
  EXPECT_EQ(back.get("S", "exact"), x80);
  EXPECT_EQ(back.get("S", "LONG"), long200);
  EXPECT_EQ(back.get("S", "after"), "1");
}

TEST(IniWrite, BlanksInsideALongValueSurviveTheSplit) {
  TempDir dir;
  std::vector<std::string> values;
  std::string words;
  while (words.size() < 300) words += "word ";
  // The 299-character run of words puts blanks at many of the 80-character cut points. The next
  // two values put two blanks right at 80 and one blank at position 79, and all must read back
  // unchanged.
  values.push_back(words.substr(0, 299));  // blanks at many cut points
  values.push_back(std::string(80, 'a') + "  " + std::string(80, 'b'));  // blanks right at 80
  values.push_back(std::string(79, 'a') + " " + std::string(100, 'b'));
  for (const auto& value : values) {
    Ini ini;
    ASSERT_EQ(Ini_PutString(ini, "S", "text", value.c_str()), 0);
    Ini back;
    ASSERT_EQ(readText(dir, back, written(ini, dir)), 0);
    EXPECT_EQ(back.get("S", "text"), value);
  }
}

// A two-part value that was read in is replaced as a whole by a short put, so no "k Line0002" item
// may remain.
TEST(IniWrite, RewritingAJoinedValueLeavesNoStaleParts) {
  TempDir dir;
  Ini ini;
  ASSERT_EQ(readText(dir, ini,
                     "[S]\r\nk Line0001 = " + std::string(80, 'a') + "\r\nk Line0002 = tail\r\n"),
            0);
  ASSERT_EQ(Ini_PutString(ini, "S", "k", "short"), 0);
  EXPECT_EQ(written(ini, dir), "[S]\r\nk = short\r\n\r\n");
}

// Each refused put would change the structure when read back (a new line, a split key, a comment,
// a header or an empty key). Because all are refused, even section S is never created and the
// write yields an empty file.
TEST(IniWrite, PutsThatWouldNotReadBackAreRefused) {
  const struct {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"line break in value", "S", "k", "1\r\n[Evil]"},
      {"line feed in key", "S", "k\nx", "1"},
      {"line break in section", "S\r\nx", "k", "1"},
      {"'=' in key", "S", "a=b", "1"},
      {"comment key", "S", " ;k", "1"},
      {"bracket key", "S", "[k", "1"},
      {"empty key", "S", "  ", "1"},
      {"null value", "S", "k", nullptr},
  };
  TempDir dir;
  Ini ini;
  for (const auto& c : cases) EXPECT_LT(Ini_PutString(ini, c.section, c.key, c.value), 0) << c.what;
  EXPECT_EQ(written(ini, dir), "");
}

// A disposed handle is refused by put, get and write, a null handle by read, and disposing twice
// is expected to do nothing.
TEST(IniWrite, ADisposedHandleIsRefused) {
  IniText gone = Ini_New(0);
  Ini_Dispose(gone);
  int value = 0;
  EXPECT_LT(Ini_PutInt(gone, "S", "k", 1), 0);
  EXPECT_LT(Ini_GetInt(gone, "S", "k", &value), 0);
  EXPECT_LT(Ini_WriteToFile(gone, "/tmp/never-written.ini"), 0);
  EXPECT_LT(Ini_ReadFromFile(nullptr, "/tmp/never-read.ini"), 0);
  Ini_Dispose(gone);  // twice: harmless
}

}  // namespace
}  // namespace qx::test

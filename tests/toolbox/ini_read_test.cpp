// Reading INI text: line ends, comments, section headers, the lookup rules,
// the integer rule of Ini_GetInt, and files that are not INI text at all.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ini_helpers.h"

namespace qx::test {
namespace {

class IniRead : public ::testing::Test {
 protected:
  void read(const std::string& bytes) { ASSERT_EQ(readText(dir, ini, bytes), 0); }
  TempDir dir;
  Ini ini;
};

TEST_F(IniRead, LookupRules) {
  read(
      "; leading comment\r\n"
      "Orphan = 1\r\n"
      "[ Conn ]  \t\r\n"
      "  baudrate   =   3  \r\n"
      "key=x ; not a comment\r\n"
      "Dup = first\r\n"
      "Dup = second\r\n"
      ";Hidden = 9\r\n"
      "  ; Indented = 9\r\n"
      "Spaced Key = v\r\n"
      "Empty =\r\n"
      "url = a=b\r\n"
      "\r\n"
      "[CONN]\r\n"
      "Late = 1\r\n"
      "[Other]\r\n"
      "k = other\r\n");
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"CONN", "Baudrate", "3"},  // case and blanks do not matter
      {"  conn ", "  BAUDRATE\t", "3"},
      {"Conn", "KEY", "x ; not a comment"},  // ';' later in a line is text
      {"Conn", "Dup", "first"},              // first key wins
      {"Conn", "Late", "<missing>"},         // only the first [Conn] is searched
      {"Conn", "Hidden", "<missing>"},       // comments
      {"Conn", "; Indented", "<missing>"},
      {"Conn", "Orphan", "<missing>"},  // items before the first section
      {"Conn", "spaced key", "v"},
      {"Conn", "SpacedKey", "<missing>"},  // inner blanks count
      {"Conn", "Empty", ""},
      {"Conn", "url", "a=b"},  // the first '=' splits
      {"Other", "k", "other"},
      {"Missing", "k", "<missing>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.get(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

TEST_F(IniRead, LinesThatAreNotHeadersOrItemsAreIgnored) {
  read(
      "[First]\r\n"
      "a = 1\r\n"
      "[Bad] x\r\n"  // text after the last ']': not a header
      "[Unclosed\r\n"
      "b = 2\r\n"  // still in [First]
      "= no key\r\n"
      "no equals sign\r\n"
      "[Brackets]inside] \r\n"  // the name runs to the last ']'
      "c = 3\r\n");
  EXPECT_EQ(ini.get("First", "a"), "1");
  EXPECT_EQ(ini.get("First", "b"), "2");
  EXPECT_EQ(ini.get("Bad", "b"), "<missing>");
  EXPECT_EQ(ini.get("Unclosed", "b"), "<missing>");
  EXPECT_EQ(ini.get("Brackets]inside", "c"), "3");
}

TEST_F(IniRead, EveryKindOfLineEnd) {
  const struct {
    const char* name;
    std::string end;
  } ends[] = {{"CR", "\r"},
              {"LF", "\n"},
              {"CR LF", "\r\n"},
              {"LF CR", "\n\r"},
              {"zero byte", std::string(1, '\0')},
              {"CR LF CR LF", "\r\n\r\n"}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.name);
    Ini one;
    ASSERT_EQ(readText(dir, one, "[S]" + e.end + "a = 1" + e.end + "b = 2" + e.end + "c = 3"), 0);
    EXPECT_EQ(one.get("S", "a"), "1");
    EXPECT_EQ(one.get("S", "b"), "2");
    EXPECT_EQ(one.get("S", "c"), "3");  // the last line needs no line end
  }
}

TEST_F(IniRead, OnlyThe255FirstCharactersOfALineCount) {
  const std::string longValue(300, 'v');
  read("[S]\r\nk = " + longValue + "\r\nnext = 1\r\n[" + std::string(260, 'n') +
       "]\r\nlate = 2\r\n");
  EXPECT_EQ(ini.get("S", "k"), std::string(255 - 4, 'v'));
  EXPECT_EQ(ini.get("S", "next"), "1");  // the cut-off rest is not a new line
  EXPECT_EQ(ini.get("S", "late"), "2");  // the header lost its ']' to the limit
}

TEST_F(IniRead, JoinsAHandWrittenLineRun) {
  read("[S]\r\nText Line0001 = abc\r\n text line0002= def \r\nText Line0004 = skipped\r\n");
  EXPECT_EQ(ini.get("S", "text"), "abcdef");
  EXPECT_EQ(ini.get("S", "Text Line0004"), "skipped");  // not the next number: its own item
}

TEST_F(IniRead, GetIntResults) {
  read("[S]\r\nvalue = 1\r\n");
  const struct {
    const char* text;
    int result;  // sign of the result
    int value;
  } cases[] = {
      {"300 ;c", -1, 0},
      {"+300", 1, 300},
      {"", 0, 0},
      {"   ", 0, 0},
      {"0x10", -1, 0},
      {"  -5  ", 1, -5},
      {"2147483647", 1, 2147483647},
      {"2147483648", -1, 0},
      {"-2147483648", 1, -2147483647 - 1},
      {"-2147483649", -1, 0},
      {"99999999999999999999", -1, 0},
      {"12.5", -1, 0},
      {"\"5\"", -1, 0},
      {"-", -1, 0},
      {"+ 5", -1, 0},
      {"1 2", -1, 0},
      {"007", 1, 7},
      {"five", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    ASSERT_EQ(Ini_PutString(ini, "S", "value", c.text), 0);
    int value = 12345;
    int result = Ini_GetInt(ini, "S", "value", &value);
    EXPECT_EQ((result > 0) - (result < 0), c.result);
    EXPECT_EQ(value, c.result > 0 ? c.value : 12345);  // untouched unless read
  }
  int value = 12345;
  EXPECT_EQ(Ini_GetInt(ini, "S", "nokey", &value), 0);
  EXPECT_EQ(Ini_GetInt(ini, "NoSection", "value", &value), 0);
  EXPECT_EQ(value, 12345);
}

TEST_F(IniRead, AMissingFileFailsAndLeavesTheObjectEmpty) {
  for (const std::string& path : {dir.file("missing.ini"), dir.path()}) {
    Ini fresh;
    EXPECT_LT(Ini_ReadFromFile(fresh, path.c_str()), 0) << path;
    int value = 0;
    EXPECT_EQ(Ini_GetInt(fresh, "S", "k", &value), 0);
  }
}

TEST_F(IniRead, JunkReadsAsFarAsItIsValid) {
  std::mt19937 random(20240601);
  std::string junk;
  for (int i = 0; i < 200000; ++i) junk.push_back(static_cast<char>(random() & 0xFF));
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"random bytes", junk},
      {"one endless line", std::string(1 << 20, 'x')},
      {"no sections", "a = 1\r\nb = 2\r\n"},
      {"only brackets", std::string(5000, '[') + std::string(5000, ']')},
      {"empty", ""},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    Ini one;
    ASSERT_EQ(readText(dir, one, f.bytes + "\r\n[Good]\r\nk = 42\r\n"), 0);
    int value = 0;
    EXPECT_GT(Ini_GetInt(one, "Good", "k", &value), 0);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(one.get("S", "a"), "<missing>");
  }
}

}  // namespace
}  // namespace qx::test

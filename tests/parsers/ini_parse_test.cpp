// The INI text parser: which line each item came from, and the lines it
// skipped with the reason, whatever the line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolbox/ini_text.h"

namespace {

struct Note {
  std::size_t line;
  const char* what;  // the start of the reason
};

// itemLines lists the line of each item across all sections, flattened in file order; notes lists
// the skipped lines in the order the parser reports them.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::size_t> itemLines;  // of every item, in file order
  std::vector<Note> notes;
};

TEST(IniParse, LinesOfItemsAndSkippedLines) {
  const std::vector<Case> cases{
      {"good, CR LF", "[A]\r\nx = 1\r\n\r\n[B]\r\ny = 2\r\n", {2, 5}, {}},
      {"LF only", "[A]\nx = 1\ny = 2", {2, 3}, {}},
      {"lone CR", "[A]\rx = 1\ry = 2\r", {2, 3}, {}},
      {"comment and blanks", "; made by hand\r\n\r\n[A]\r\n  ; x = 0\r\nx=1\r\n", {5}, {}},
      {"item before a section", "x = 1\r\n[A]\r\ny = 2\r\n", {3}, {{1, "an item before the first section"}}},
      {"no '='", "[A]\r\nPower 500\r\nx = 1\r\n", {3}, {{2, "no '='"}}},
      {"no key", "[A]\r\n = 5\r\n", {}, {{2, "an item without a key"}}},
      {"open header", "[A\r\nx = 1\r\n", {}, {{1, "a '[' line that does not end"}, {2, "an item before"}}},
      {"overlong line", "[A]\r\nx = " + std::string(300, '9') + "\r\ny = 2\r\n", {2, 3}, {{2, "longer than 255"}}},
      {"zero byte ends a line", std::string("[A]\r\nx = 1\0y = 2\r\n", 17), {2, 2}, {}},
      {"joined run keeps its first line", "[A]\r\nk Line0001 = ab\r\nk Line0002 = cd\r\n", {2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qx::ini::IniParse read = qx::ini::parse(c.bytes);
    std::vector<std::size_t> lines;
    // Flattens every section's items into one list, so item lines are compared independently of
    // which section holds them.
    for (const auto& section : read.ini.sections)
      for (const auto& item : section.items) lines.push_back(item.line);
    EXPECT_EQ(lines, c.itemLines);
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter of the two
    // lists.
    ASSERT_EQ(read.ignored.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_EQ(read.ignored[i].line, c.notes[i].line) << i;
      // rfind(prefix, 0) == 0 holds only when the reason begins with the expected text.
      EXPECT_EQ(read.ignored[i].what.rfind(c.notes[i].what, 0), 0u) << read.ignored[i].what;
    }
  }
}

// The file reader and the parser agree: the parser is the reader's rule.
TEST(IniParse, FormattedTextParsesBack) {
  IniFile ini;
  ini.sections.push_back(IniSection{"PARA0", {{"Power", "500", 0}, {"Long", std::string(200, 'x'), 0}}});
  const qx::ini::IniParse read = qx::ini::parse(qx::ini::format(ini));
  ASSERT_EQ(read.ini.sections.size(), 1u);
  ASSERT_EQ(read.ini.sections[0].items.size(), 2u);
  EXPECT_EQ(read.ini.sections[0].items[1].value, std::string(200, 'x'));
  EXPECT_EQ(read.ini.sections[0].items[1].line, 3u);
  EXPECT_TRUE(read.ignored.empty());
}

}  // namespace

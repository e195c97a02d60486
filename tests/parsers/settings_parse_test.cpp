// The settings file's bytes to values: what is taken, and each value that is
// not, with its line and key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/settings_file.h"

namespace {

// Exactly as the program writes settings. "Panel width  = 800" has two spaces, so keys are
// compared after trimming.
const std::string kWritten =
    "[CONNECTION]\r\nCOM Port = 3\r\nBAUDRATE = 2\r\n\r\n[APPLICATION]\r\nPanel max = 0\r\n"
    "Panel pos. x = 10\r\nPanel pos. y = 20\r\nPanel width  = 800\r\nPanel height = 600\r\n\r\n"
    "[HARDWAREINFO]\r\nHardware-Type = 1\r\n\r\n[COM DEVICES]\r\nCOM3 = /dev/ttyUSB0\r\n\r\n";

// port and baud are nullopt when no valid value was taken.
struct Case {
  const char* name;
  std::string bytes;
  std::optional<int> port, baud;
  std::vector<std::string> problems;  // SettingsProblemText of each
};

// One bad value does not stop the others: the port of 300 is refused while Baudrate 1 is still
// taken. Section and key names match in any case. The problem text prints the section in capitals
// but the key as written ("baudrate"). Lines the INI reader skips come out in the same problem
// list, with its own reason.
TEST(SettingsParse, ValuesAndProblems) {
  const std::vector<Case> cases{
      {"as the program writes it", kWritten, 3, 2, {}},
      {"empty", "", std::nullopt, std::nullopt, {}},
      {"port out of range", "[CONNECTION]\r\nCOM Port = 300\r\nBaudrate = 1\r\n", std::nullopt, 1,
       {"line 2, [CONNECTION] COM Port: is 300, not 1..255"}},
      {"baud not a number", "[CONNECTION]\nCOM Port = 2\nBaudrate = fast\n", 2, std::nullopt,
       {"line 3, [CONNECTION] Baudrate: \"fast\" is not a whole number"}},
      {"baud code too high", "[connection]\nbaudrate = 5\n", std::nullopt, std::nullopt,
       {"line 2, [CONNECTION] baudrate: is 5, not 0..4"}},
      {"placement not a number", "[APPLICATION]\nPanel max = no\n", std::nullopt, std::nullopt,
       {"line 2, [APPLICATION] Panel max: \"no\" is not a whole number"}},
      {"relative device", "[COM DEVICES]\nCOM1 = ttyUSB0\n", std::nullopt, std::nullopt,
       {"line 2, [COM DEVICES] COM1: is no absolute device path"}},
      {"a line the reader skips", "[CONNECTION]\nCOM Port 4\n", std::nullopt, std::nullopt,
       {"line 2: no '=': neither an item, a section header nor a comment"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsValues s = ParseSettingsFile(c.bytes);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.baud, c.baud);
    std::vector<std::string> problems;
    for (const auto& p : s.problems) problems.push_back(SettingsProblemText(p));
    EXPECT_EQ(problems, c.problems);
  }
}

// Placement and device choices are read from the same written text as the connection values
// checked above.
TEST(SettingsParse, PlacementAndDevices) {
  const SettingsValues s = ParseSettingsFile(kWritten);
  EXPECT_EQ(s.maximised, 0);
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.top, 20);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_EQ(s.comDevices, (std::map<int, std::string>{{3, "/dev/ttyUSB0"}}));

  // The first item of a port counts, even when it chooses nothing; keys
  // that name no port 1..255 are no choice.
  const SettingsValues d = ParseSettingsFile(
      "[COM DEVICES]\ncom2 = /dev/a\nCOM2 = /dev/b\nCOM4 =\nCOM4 = /dev/c\nCOM0 = /dev/d\nCOM256 = /dev/e\n"
      "COM07 = /dev/f\nCOM255 = /dev/g\n");
  // COM07 is refused despite naming port 7, so only digits without a leading zero select a port.
  // com2 beats COM2 because names match in any case, and the empty first COM4 keeps /dev/c out.
  EXPECT_EQ(d.comDevices, (std::map<int, std::string>{{2, "/dev/a"}, {255, "/dev/g"}}));
}

}  // namespace

// The settings file's content as values: a pure function of the file's
// bytes, with no widget, file or clock in it.  ReadAppVarFromIniFile
// (settings.h) reads the file and applies what this returns; the tests and
// the fuzzer call it directly.
//
//   [CONNECTION]      COM Port (1..255), Baudrate (code 0..4)
//   [APPLICATION]     Panel max, Panel pos. x/y, Panel width/height
//   [COM DEVICES]     COM<n> = absolute device path (com_devices.h)
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A value the program does not take, where it is and why.  Lines the INI
// reader skipped are listed too, with an empty key.
struct SettingsProblem {
  std::size_t line;
  std::string key;  // "[SECTION] key"
  std::string what;
};

struct SettingsValues {
  std::optional<int> port;  // 1..255
  std::optional<int> baud;  // baud-rate code 0..4
  // The main window's placement, each when it holds an integer.
  std::optional<int> maximised, left, top, width, height;
  std::map<int, std::string> comDevices;  // COM port -> device path (absolute)
  std::vector<SettingsProblem> problems;
};

SettingsValues ParseSettingsFile(std::string_view bytes);
// The same over a file already parsed as INI text.
namespace qx::ini {
struct IniParse;
}
SettingsValues SettingsFromIni(const qx::ini::IniParse& read);

// "line 3, [CONNECTION] COM Port: is 300, not 1..255"
std::string SettingsProblemText(const SettingsProblem& problem);

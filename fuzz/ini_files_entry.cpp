// Fuzz target 2: the INI text as the settings file and the parameter files
// use it.  The input is the file's bytes, parsed once and read as both (no
// file is written or read).  Checked: no value holds a line end and every
// line number is within the file; the settings keep their accepted ranges;
// a parameter file formatted from what was read parses back to the same
// record, every field an integer.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "fuzz/fuzz_entries.h"
#include "params/para_file.h"
#include "platform/toolbox/ini_text.h"
#include "session/settings_file.h"

namespace qx::fuzz {
namespace {

void CheckIni(std::string_view bytes, const qx::ini::IniParse& read) {
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                                     std::count(bytes.begin(), bytes.end(), '\r')) + 1;
  for (const auto& section : read.ini.sections)
    for (const auto& item : section.items) {
      if (item.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        Broken("a value holds a line end");
      if (item.line < 1 || item.line > lines) Broken("an item's line is outside the file");
    }
  std::size_t last = 0;
  for (const auto& note : read.ignored) {
    if (note.line < last || note.line > lines) Broken("an ignored line is out of order or outside the file");
    last = note.line;
  }
}

const ParameterRecord& Defaults() {
  static const ParameterRecord defaults = [] {
    SetParameterDefaults();
    return Sensor().parameter;
  }();
  return defaults;
}

void ReadAsParameterFile(const qx::ini::IniParse& ini) {
  const ParaFileParse read = ParaFromIni(ini.ini, Defaults());
  for (const auto& problem : read.problems)
    if (problem.line < 1 || ParaFileProblemText(problem).empty()) Broken("a parameter problem without a line");
  // The round trip depends on the record alone: a record just checked (most
  // inputs leave the defaults) is not checked again.
  static ParameterRecord lastChecked = Defaults();
  static bool checkedOnce = false;
  if (checkedOnce && std::memcmp(&read.record, &lastChecked, sizeof lastChecked) == 0) return;
  checkedOnce = true;
  lastChecked = read.record;
  const ParaFileParse again = ParseParaFile(FormatParaFile(read.record), Defaults());
  if (std::memcmp(&read.record, &again.record, sizeof read.record) != 0)
    Broken("a formatted parameter file reads back differently");
  if (!again.problems.empty() || std::any_of(again.results.begin(), again.results.end(), [](int r) { return r <= 0; }))
    Broken("a formatted parameter file lacks a field");
}

void ReadAsSettingsFile(const qx::ini::IniParse& ini) {
  const SettingsValues s = SettingsFromIni(ini);
  if (s.port && (*s.port < 1 || *s.port > 255)) Broken("settings file set a COM port outside 1..255");
  if (s.baud && (*s.baud < 0 || *s.baud > 4)) Broken("settings file set a baud-rate code outside 0..4");
  for (const auto& [port, device] : s.comDevices)
    if (port < 1 || port > 255 || device.empty() || device.front() != '/')
      Broken("settings file chose a device that is no absolute path");
}

}  // namespace

int IniFiles(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Parsed once for all three readings (ParseParaFile and ParseSettingsFile
  // are these same calls behind one parse).
  const qx::ini::IniParse read = qx::ini::parse(bytes);
  CheckIni(bytes, read);
  ReadAsParameterFile(read);
  ReadAsSettingsFile(read);
  return 0;
}

}  // namespace qx::fuzz

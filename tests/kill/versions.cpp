// Three versions of a parameter file and of a settings file.
#include "tests/kill/versions.h"

#include "com232/parameter_fields.h"
#include "params/para_file.h"
#include "platform/toolbox/ini_text.h"

namespace qx::kill {

// Field i of version v holds (i + 1) times that version's scale, so the third field reads 3, 3000
// or 150. Every pair of versions thus differs in every field.
ParameterRecord ParameterVersion(int v) {
  ParameterRecord r{};
  const std::uint32_t scale[kVersions] = {1, 1000, 50};
  for (std::size_t i = 0; i < ParaFields().size(); ++i)
    SetFieldValue(ParaFields()[i], r, static_cast<std::uint32_t>(i + 1) * scale[v % kVersions]);
  return r;
}

std::string ParameterBytes(int v) { return FormatParaFile(ParameterVersion(v)); }

// n(base) multiplies base by v + 1, and by 100 more for version 1: n(3) is 3, 600 or 9.
std::string SettingsBytes(int v) {
  v %= kVersions;
  IniFile ini;
  const auto n = [v](int base) { return std::to_string(base * (v + 1) * (v == 1 ? 100 : 1)); };
  ini.sections.push_back(IniSection{"CONNECTION", {{"COM Port", std::to_string(v + 1), 0}, {"BAUDRATE", std::to_string(v), 0}}});
  ini.sections.push_back(IniSection{"APPLICATION",
                                    {{"Panel max", "0", 0},
                                     {"Panel pos. x", n(3), 0},
                                     {"Panel pos. y", n(7), 0},
                                     {"Panel width ", n(11), 0},
                                     {"Panel height", n(13), 0}}});
  ini.sections.push_back(IniSection{"HARDWAREINFO", {{"Hardware-Type", "1", 0}}});
  IniSection devices{"COM DEVICES", {}};
  // The device list has 1 + 20·v entries (1, 21, 41), so the versions differ in length as well as
  // in content.
  for (int port = 1; port <= 1 + 20 * v; ++port)
    devices.items.push_back({"COM" + std::to_string(port), "/dev/serial/by-id/usb-adapter-" + std::to_string(port), 0});
  ini.sections.push_back(devices);
  return qx::ini::format(ini);
}

}  // namespace qx::kill

// Fuzz target 2: the INI reader as the settings file and the parameter
// files use it.  The input is the file.  It is read as a parameter file
// (with an identified sensor, so every key is taken) and as the settings
// file; every key of both is looked up as an integer and as text.  Checked:
// the settings keep their accepted ranges, and a parameter file written from
// what was read reads back to the same record.
#include <cstring>
#include <string>

#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"
#include "params/para_file.h"
#include "platform/ini.h"
#include "session/settings.h"

namespace qx::fuzz {
namespace {

struct Key {
  const char* section;
  const char* key;
};

constexpr Key kKeys[] = {
    {"CONNECTION", "COM Port"},       {"CONNECTION", "Baudrate"},       {"APPLICATION", "Panel max"},
    {"APPLICATION", "Panel pos. x"},  {"APPLICATION", "Panel pos. y"},  {"APPLICATION", "Panel width"},
    {"APPLICATION", "Panel height"},  {"HARDWAREINFO", "Hardware-Type"}, {"PARA0", "Power"},
    {"PARA0", "Teach-Value"},         {"PARA0", "Video-Thd-Mode"},      {"PARA1", "Video-Thd-Fix"},
    {"PARA1", "um-Slope"},            {"PARA1", "um-Offset"},           {"PARA1", "Para11"},
};

void LookUpEveryKey(const std::string& path) {
  IniText ini = Ini_New(0);
  Ini_ReadFromFile(ini, path.c_str());
  for (const Key& k : kKeys) {
    int value = 0;
    Ini_GetInt(ini, k.section, k.key, &value);
    std::string text;
    if (Ini_GetString(ini, k.section, k.key, &text) > 0 && text.find_first_of("\r\n") != std::string::npos)
      Broken("a value holds a line end");
  }
  Ini_Dispose(ini);
}

void ReadAsParameterFile(const std::string& path) {
  const std::uint16_t family = HWTYPE;
  HWTYPE = 1;
  SetParameterDefaults();
  ParameterRecord read = parameter;
  ReadParaFromFileI(read, path.c_str());

  const std::string copy = ScratchDir() + "/written.ini";
  if (SendParaToFileI(read, copy.c_str()) != 0) Broken("a parameter file could not be written");
  ParameterRecord again = parameter;
  ReadParaFromFileI(again, copy.c_str());
  if (std::memcmp(&read, &again, sizeof read) != 0) Broken("a written parameter file reads back differently");
  HWTYPE = family;
}

void ReadAsSettingsFile(const std::string& path) {
  rs232port = 1;
  rs232baudrate = 1;
  ReadAppVarFromIniFile(parameter, path.c_str());
  if (rs232port < 1 || rs232port > 255) Broken("settings file set a COM port outside 1..255");
  if (rs232baudrate > 4) Broken("settings file set a baud-rate code outside 0..4");
}

}  // namespace

int IniFiles(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("input.ini", data, size);
  LookUpEveryKey(path);
  ReadAsParameterFile(path);
  ReadAsSettingsFile(path);
  return 0;
}

}  // namespace qx::fuzz

// Small helpers for INI tests: an object that disposes itself, and reading
// INI text given as bytes.
#pragma once

#include <string>

#include "platform/ini.h"
#include "temp_dir.h"

namespace qx::test {

struct Ini {
  IniText handle = Ini_New(0);
  Ini() = default;
  ~Ini() { Ini_Dispose(handle); }
  Ini(const Ini&) = delete;
  Ini& operator=(const Ini&) = delete;
  operator IniText() const { return handle; }

  // The value or "<missing>".
  std::string get(const char* section, const char* key) const {
    std::string value;
    return Ini_GetString(handle, section, key, &value) > 0 ? value : "<missing>";
  }
};

// Reads `bytes` as an INI file into `ini`; returns the read result.
inline int readText(const TempDir& dir, Ini& ini, const std::string& bytes) {
  const std::string path = dir.file("in.ini");
  writeBytes(path, bytes);
  return Ini_ReadFromFile(ini, path.c_str());
}

}  // namespace qx::test

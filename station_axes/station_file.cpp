// Reading and writing the station's settings file.
#include "station_axes/station_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ini.h"

namespace qx::station {
namespace {

using Ini = std::unique_ptr<IniFile, void (*)(IniText)>;

// Ini_Dispose is the deleter, so the INI handle is released on every return path of both read and
// write.
Ini NewIni() { return Ini(Ini_New(0), Ini_Dispose); }

// Sections count from 1: index 0 is "Axis 1".
std::string AxisSection(std::size_t i) { return "Axis " + std::to_string(i + 1); }

// A decimal number; empty when missing; false when not a finite number.
bool Number(IniText ini, const std::string& section, const char* key, std::optional<double>* out) {
  std::string text;
  // A key that Ini_GetString does not find (a result of 0 or less) leaves `*out` as it was and is
  // not an error.
  if (Ini_GetString(ini, section.c_str(), key, &text) <= 0) return true;
  // A value of only spaces and tabs is treated like a missing key.
  if (text.find_first_not_of(" \t") == std::string::npos) return true;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // An end pointer still at the start means no digits were read. isfinite turns away "inf" and
  // "nan".
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

std::string Text(double value) {
  char buffer[64];
  // Three decimals, so 12.34567 is written as "12.346" and a stored offset is rounded to a
  // thousandth of a µm.
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

// A whole number in [low, high]; empty when missing.
bool Whole(IniText ini, const std::string& section, const char* key, long low, long high, std::optional<long>* out) {
  std::optional<double> value;
  if (!Number(ini, section, key, &value)) return false;
  if (!value) return true;
  // The value must be a whole number within the inclusive range: "9600.5" fails, and Port "0"
  // fails against the low of 1.
  if (*value != std::floor(*value) || *value < static_cast<double>(low) || *value > static_cast<double>(high))
    return false;
  *out = static_cast<long>(*value);
  return true;
}

void Put(IniText ini, const std::string& section, const char* key, const std::optional<double>& value) {
  // An unset limit writes no key, so reading the file back leaves that limit empty again.
  if (value) Ini_PutString(ini, section.c_str(), key, Text(*value).c_str());
}

}  // namespace

bool ReadStationFile(const std::string& path, StationSettings* settings, std::string* error) {
  struct stat st {};
  // Any stat failure, not only a missing file, returns true and leaves `settings` and `error`
  // untouched.
  if (::stat(path.c_str(), &st) != 0) return true;
  Ini ini = NewIni();
  if (Ini_ReadFromFile(ini.get(), path.c_str()) < 0) {
    *error = "cannot read the station file " + path;
    return false;
  }
  // All reads go into a copy, so `*settings` changes only once every check has passed.
  StationSettings s = *settings;
  int axes = 0;
  // An Axes value that is absent or outside 2..kMaxAxes keeps the axes count already in the
  // settings.
  if (Ini_GetInt(ini.get(), "Station", "Axes", &axes) > 0 && axes >= 2 && axes <= static_cast<int>(kMaxAxes))
    s.axes = static_cast<std::size_t>(axes);
  bool ok = true;
  for (std::size_t i = 0; i < kMaxAxes; ++i) {
    std::optional<double> offset;
    // The call comes before `&& ok`, so each Number still runs after an earlier failure. A missing
    // Offset sets that axis to 0.0 instead of keeping its earlier value.
    ok = Number(ini.get(), AxisSection(i), "Offset", &offset) && ok;
    s.offset[i] = offset.value_or(0.0);
    // Number writes only when a value is present, so a missing Lower or Upper leaves the limit
    // that the copy already held.
    ok = Number(ini.get(), AxisSection(i), "Lower", &s.width[i].lower) && ok;
    ok = Number(ini.get(), AxisSection(i), "Upper", &s.width[i].upper) && ok;
    std::optional<long> port, baud;
    // A bad port or baud rate ends the read at once with its own message, while non-numbers are
    // gathered and reported after every section has been read.
    if (!Whole(ini.get(), AxisSection(i), "Port", 1, 255, &port)) {
      *error = "the station file " + path + " names a COM port that is not 1 to 255 for axis " + std::to_string(i + 1);
      return false;
    }
    // Whole accepts any whole number from 0 to 1000000, then the rate must also be one of
    // kBaudRates: 14400 passes the first test and fails the second.
    if (!Whole(ini.get(), AxisSection(i), "Baud", 0, 1000000, &baud) || (baud && !IsBaudRate(*baud))) {
      *error = "the station file " + path + " gives axis " + std::to_string(i + 1) +
               " a baud rate other than 9600, 19200, 38400, 57600 or 115200";
      return false;
    }
    // Port and baud are replaced on every read; a missing key clears them.
    s.port[i] = port ? std::optional<int>(static_cast<int>(*port)) : std::nullopt;
    s.baud[i] = baud;
  }
  ok = Number(ini.get(), "Diameter", "Lower", &s.diameter.lower) && ok;
  ok = Number(ini.get(), "Diameter", "Upper", &s.diameter.upper) && ok;
  ok = Number(ini.get(), "Ovality", "Upper", &s.ovality.upper) && ok;
  if (!ok) {
    *error = "the station file " + path + " holds a value that is not a number";
    return false;
  }
  *settings = s;
  return true;
}

bool WriteStationFile(const std::string& path, const StationSettings& s) {
  Ini ini = NewIni();
  // Axes is always written, even at its default of 2.
  Ini_PutInt(ini.get(), "Station", "Axes", static_cast<long>(s.axes));
  for (std::size_t i = 0; i < kMaxAxes; ++i) {
    const std::string section = AxisSection(i);
    // Offsets are written for the axes in use even when zero, and beyond them only when non-zero.
    // Either way the file reads back the same, because a missing Offset reads as 0.
    if (i < s.axes || s.offset[i] != 0.0)
      Ini_PutString(ini.get(), section.c_str(), "Offset", Text(s.offset[i]).c_str());
    Put(ini.get(), section, "Lower", s.width[i].lower);
    Put(ini.get(), section, "Upper", s.width[i].upper);
    if (s.port[i]) Ini_PutInt(ini.get(), section.c_str(), "Port", *s.port[i]);
    if (s.baud[i]) Ini_PutInt(ini.get(), section.c_str(), "Baud", *s.baud[i]);
  }
  Put(ini.get(), "Diameter", "Lower", s.diameter.lower);
  Put(ini.get(), "Diameter", "Upper", s.diameter.upper);
  Put(ini.get(), "Ovality", "Upper", s.ovality.upper);
  // Ini_WriteToFile returning 0 is taken as success.
  return Ini_WriteToFile(ini.get(), path.c_str()) == 0;
}

// Only an exact match with one of the five listed rates counts.
bool IsBaudRate(long rate) { return std::find(kBaudRates.begin(), kBaudRates.end(), rate) != kBaudRates.end(); }

}  // namespace qx::station

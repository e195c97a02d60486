// The station profile: what a measuring station needs of its sensor to be
// the same after a sensor swap - both EEPROM parameter sets (with the
// calibration words um-Slope and um-Offset), the stored video threshold
// profile, the linearisation table's checksum (and the table, when it was
// downloaded with this program), the sensor's identity and firmware, the
// date and the program version.
//
// Plain INI-like text, like the parameter files, so it can be kept under
// version control and diffed:
//
//   ; M-OPT-QX-Vizoz station profile ...
//   [STATION]      (each line "Key = value") Program-Version, Date, Identification, Firmware,
//                  CCD-Type, Hardware-Type, Family
//   [PARA0]        the fields of PARA0 as parameter files name them
//   [PARA1]        the fields of PARA1 (um-Slope, um-Offset signed)
//   [THRESHOLD]    Row00 .. Row15, 16 comma-separated words each
//   [LINEARISATION] Checksum (SHA-256 of the table's words, or "unknown"),
//                  Words and Row000.. when the table is in the profile
//   [CHECKSUM]     SHA-256 of every byte before this line
//
// A file whose checksum line is missing or does not match (cut, or edited
// by hand) is refused with the reason, as is one that lacks a field.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com232/parameter.h"

struct StationProfile {
  std::string programVersion;
  std::string date;
  std::string identification;
  std::uint16_t firmware = 0;  // x 100
  std::uint16_t ccdType = 0;
  std::uint16_t hardwareType = 0;
  std::uint16_t family = 0;    // HWTYPE
  ParameterRecord sets{};      // both EEPROM sets
  std::array<std::uint16_t, 256> threshold{};
  std::string tableChecksum = "unknown";
  std::vector<std::uint16_t> table;  // empty: not in the profile
};

struct ProfileReading {
  bool ok = false;
  std::string reason;  // why the file is refused
  StationProfile profile;
};

// The whole file text, checksum line included.
std::string ProfileText(const StationProfile& profile);
// The checksum line's digest of the text before it.
std::string ProfileChecksum(std::string_view body);
// The file's bytes to a profile, or the reason it is refused: the checksum
// line, a line that is neither a section nor "Key = value", a field given
// twice or missing, a value out of its range (with the line it stands on).
ProfileReading ParseProfile(std::string_view text);

// 0 written (through a temporary file renamed over the target), negative not.
int WriteProfileFile(const std::string& path, const StationProfile& profile);
ProfileReading ReadProfileFile(const std::string& path);

// "3.16" for 316.
std::string FirmwareText(std::uint16_t firmware);
// SHA-256 over the words of a table (low byte first).
std::string TableChecksum(const std::vector<std::uint16_t>& words);

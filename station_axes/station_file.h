// The station's settings file: the axes' offsets from the last station
// calibration and the tolerance bands, an INI file of its own beside the
// program's settings (the sensors hold none of it).
//
//   [Station]            Axes = 2
//   [Axis 1] .. [Axis 3] Offset = µm (a decimal number), Lower = µm, Upper = µm,
//                        Port = COM number, Baud = 9600 | 19200 | 38400 | 57600 | 115200
//   [Diameter]           Lower = µm, Upper = µm
//   [Ovality]            Upper = µm
//
// A limit that is missing is no limit.  Writing keeps every axis that
// holds anything, also beyond `Axes` (a station of two leaves the third
// axis' offset, band and line as they were).
#pragma once

#include <array>
#include <string>

#include "station_axes/station_values.h"

namespace qx::station {

// The settings in `path`; a file that is missing gives the defaults (no
// offsets, no bands) and true; false when it exists but cannot be read or
// holds a value that is not a number, a COM port outside 1..255 or a baud
// rate the sensors do not run at (the settings are then untouched).
bool ReadStationFile(const std::string& path, StationSettings* settings, std::string* error);
// False when the file could not be written (the old one is then kept).
bool WriteStationFile(const std::string& path, const StationSettings& settings);

// The baud rates a sensor runs at, slowest first.
constexpr std::array<long, 5> kBaudRates = {9600, 19200, 38400, 57600, 115200};
bool IsBaudRate(long rate);

}  // namespace qx::station

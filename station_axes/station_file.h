// The station's settings file: the axes' offsets from the last station
// calibration and the tolerance bands, an INI file of its own beside the
// program's settings (the sensors hold none of it).
//
//   [Station]            Axes = 2
//   [Axis 1] .. [Axis 3] Offset = µm (a decimal number), Lower = µm, Upper = µm
//   [Diameter]           Lower = µm, Upper = µm
//   [Ovality]            Upper = µm
//
// A limit that is missing is no limit.
#pragma once

#include <string>

#include "station_axes/station_values.h"

namespace qx::station {

// The settings in `path`; a file that is missing gives the defaults (no
// offsets, no bands) and true; false when it exists but cannot be read or
// holds a value that is not a number (the settings are then untouched).
bool ReadStationFile(const std::string& path, StationSettings* settings, std::string* error);
// False when the file could not be written (the old one is then kept).
bool WriteStationFile(const std::string& path, const StationSettings& settings);

}  // namespace qx::station

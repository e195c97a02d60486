// The lines an axis' process prints while it streams (`--port DEV stream`):
// first "sensor  DEVICE  IDENTIFICATION  FIRMWARE", then a column line,
// then one tab-separated line per frame.  Read here, so the command line's
// station and the window's station panel take them the same way.
#pragma once

#include <optional>
#include <string>

#include "station_axes/pairing.h"

namespace qx::station {

struct SensorLine {
  std::string device;
  std::string identification;
  std::string firmware;
};

// "sensor\tDEVICE\tIDENTIFICATION\tFIRMWARE"; nothing for any other line.
// An axis' window (SET UP on the station panel) names its sensor with the
// same line each time it connects.
std::optional<SensorLine> ParseSensorLine(const std::string& line);
// The sensor line of `sensor`, with the line break; a tab or line break
// inside a field becomes a space, so the line always reads back the same.
std::string SensorLineText(const SensorLine& sensor);
// "3.16" for the firmware version 316 the handshake reads.
std::string FirmwareText(int version);

// One frame line ("time  M-VALUE  E-LEFT  E-RIGHT  EDGES  M-VAL[um]  OK",
// OK being "OK", "NOK" or "-"); nothing for any other line.
std::optional<AxisFrame> ParseStreamLine(const std::string& line);

// The capture of axis `axis`'s line (0-based) when a station is given
// --capture FILE: FILE.axis1, FILE.axis2, FILE.axis3.
std::string AxisCaptureFile(const std::string& capture, std::size_t axis);

}  // namespace qx::station

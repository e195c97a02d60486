// Reading the lines of an axis' stream.
#include "station_axes/stream_line.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace qx::station {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::istringstream in(line);
  // getline splits on tabs: adjacent tabs yield an empty field, but a single trailing tab adds
  // none, so "a\t" gives one field.
  for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
  return f;
}

std::string Field(std::string text) {
  // Tabs and line breaks become spaces so that a field can never split the line when Fields reads
  // it back.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string SensorLineText(const SensorLine& sensor) {
  return "sensor\t" + Field(sensor.device) + "\t" + Field(sensor.identification) + "\t" + Field(sensor.firmware) +
         "\n";
}

std::string FirmwareText(int version) {
  // The version's hundreds become the major number and its last two digits the minor: 316 gives
  // "3.16", 305 gives "3.05" and 1234 gives "12.34".
  return std::to_string(version / 100) + "." + std::to_string(version % 100 / 10) + std::to_string(version % 10);
}

std::string AxisCaptureFile(const std::string& capture, std::size_t axis) {
  // `axis` is 0-based: capture "run" with axis 1 gives "run.axis2".
  return capture + ".axis" + std::to_string(axis + 1);
}

std::optional<SensorLine> ParseSensorLine(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  // The line needs exactly four fields, the first being "sensor"; empty fields are accepted.
  if (f.size() != 4 || f[0] != "sensor") return std::nullopt;
  return SensorLine{f[1], f[2], f[3]};
}

std::optional<AxisFrame> ParseStreamLine(const std::string& line) {
  const std::vector<std::string> f = Fields(line);
  // Seven fields are required. The column line also has seven, but its first field is not a
  // number, so strtod turns it away below.
  if (f.size() != 7) return std::nullopt;
  char* end = nullptr;
  AxisFrame frame;
  frame.time = std::strtod(f[0].c_str(), &end);
  if (end == f[0].c_str() || *end != '\0' || !std::isfinite(frame.time)) return std::nullopt;
  // The pointers follow the line's order after the time (M-VALUE, E-LEFT, E-RIGHT, EDGES,
  // M-VAL[um]), so umValue is filled last.
  std::array<std::int32_t*, 5> ints{&frame.Mvalue, &frame.Ledge, &frame.Redge, &frame.edcnt, &frame.umValue};
  for (std::size_t i = 0; i < ints.size(); ++i) {
    const long long v = std::strtoll(f[i + 1].c_str(), &end, 10);
    // Each field must be fully consumed as a base-10 number within int32. A strtoll overflow
    // clamps to the long long limits, which fail the range test too.
    if (end == f[i + 1].c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    *ints[i] = static_cast<std::int32_t>(v);
  }
  // "-" leaves `ok` empty; any word other than OK, NOK or "-" rejects the whole line.
  if (f[6] == "OK") frame.ok = true;
  else if (f[6] == "NOK") frame.ok = false;
  else if (f[6] != "-") return std::nullopt;
  return frame;
}

}  // namespace qx::station

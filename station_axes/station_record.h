// The station record's text: a file of its own beside the single-sensor
// record file.  A header naming each axis' sensor (or MISSING and why), the
// bands, a column line, one row per pair and `Note:` lines at the end for
// axes that went missing.  Both the command line's `record` and the
// window's station panel write it with these, so the two files read alike.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "station_axes/station_values.h"

namespace qx::station {

struct RecordAxis {
  std::string device;
  bool present = false;        // its sensor named itself and streams
  std::string identification;  // when present
  std::string firmware;
  std::string missingWhy;      // when not present: "the sensor did not connect in time"
};

struct RecordHead {
  std::string date;  // "YYYY-MM-DD"
  std::string time;  // "HH:MM:SS"
  double interval = 0;
  int samples = 0;   // wanted; 0 when open-ended (the window)
  std::vector<RecordAxis> axes;
};

// A head dated `when` in local time ("YYYY-MM-DD", "HH:MM:SS").
RecordHead HeadAt(std::time_t when, double interval, int samples, std::vector<RecordAxis> axes);

// Every header line, the column line last, each with its line break.
std::string RecordHeader(const RecordHead& head, const StationSettings& settings);
// One row: seconds since the start, each axis' width or MISSING, diameter,
// ovality, the gap in ms, the OK/NOK of each.
std::string RecordRow(double seconds, const StationValues& values, std::size_t axes);

// Counts per axis the rows it was missing in, for the notes at the end.
class MissingTally {
 public:
  void Add(const StationValues& values, std::size_t axes);
  bool Any() const;
  std::size_t rows() const { return rows_; }
  std::size_t missing(std::size_t axis) const { return missing_[axis]; }
  // "Note:\tAxis 2 (/dev/x) missing in 4 of 4 samples, first in sample 1<tail>\n"
  // for every axis that was missing; `tails[i]` says why when known.
  std::string Notes(const std::vector<RecordAxis>& axes, const std::array<std::string, kMaxAxes>& tails) const;

 private:
  std::size_t rows_ = 0;
  std::array<std::size_t, kMaxAxes> missing_{};
  std::array<std::size_t, kMaxAxes> first_{};
};

// "5250.000", or "-" for no value.
std::string UmText(const std::optional<double>& value);
// "OK", "NOK", or "-" when no band was set.
std::string VerdictText(const std::optional<bool>& ok);

}  // namespace qx::station

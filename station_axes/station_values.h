// What a station makes of one pair: each axis' width in µm with the
// station's own offset for that axis, the mean diameter and the ovality
// (largest minus smallest width), each tested against its own tolerance
// band.  A pair with a missing axis has no diameter and no ovality.
//
// The offsets come from a station calibration: with a reference rod of
// known diameter in the station, each axis' offset is set so that the axis
// reads the reference, and so the mean diameter does too.  They belong to
// the station (its settings file), not to the sensors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "station_axes/pairing.h"

namespace qx::station {

// Lower and upper limit in µm, both included; a limit not set is no limit.
struct Band {
  std::optional<double> lower;
  std::optional<double> upper;

  bool set() const { return lower || upper; }
  // Empty when no limit is set.
  std::optional<bool> Holds(double value) const;
};

struct StationSettings {
  std::size_t axes = 2;
  std::array<double, kMaxAxes> offset{};  // µm added to each axis' M-VAL[um]
  std::array<Band, kMaxAxes> width;       // each axis' own band
  Band diameter;
  Band ovality;
  // Each axis' line as the window's station panel last named it: the COM
  // port and the baud rate its sensor runs at (empty: not named, the
  // window's own rate).  The command line names its lines itself.
  std::array<std::optional<int>, kMaxAxes> port;
  std::array<std::optional<long>, kMaxAxes> baud;
};

struct StationValues {
  std::array<std::optional<double>, kMaxAxes> width;  // µm, offset applied; empty: missing
  std::array<std::optional<bool>, kMaxAxes> widthOk;
  std::optional<double> diameter;  // µm; only when no axis is missing
  std::optional<double> ovality;
  std::optional<bool> diameterOk;
  std::optional<bool> ovalityOk;
  double gap = 0;  // seconds between the earliest and the latest frame
  bool complete = false;
};

StationValues Evaluate(const Pair& pair, const StationSettings& settings);

// The offsets that make each axis read `reference` µm, from the M-VAL[um]
// each axis measured on the reference rod (any number of frames each).
// Nothing when an axis has no frame.
std::optional<std::array<double, kMaxAxes>> ReferenceOffsets(
    const std::array<std::vector<std::int32_t>, kMaxAxes>& readings, std::size_t axes, double reference);

}  // namespace qx::station

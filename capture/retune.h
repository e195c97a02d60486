// Offline re-tuning of the video threshold: recorded profiles cut with the
// threshold and evaluation window the sensor used and with others, to see
// for how many profiles the edges found would change before the sensor is
// touched.  Pure computation on profiles of 256 points.
//
// Edges are found as the sensor finds them (where the profile crosses the
// threshold line inside the window) but only at the profile's resolution:
// a profile point stands for `spacing` sensor pixels, so an edge position
// here is a multiple of the spacing, not a pixel of the sensor.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qx::capture {

using Profile = std::array<std::uint16_t, 256>;

struct Cut {
  Profile threshold{};         // the threshold line, per profile point
  std::int32_t windowBegin = 0;  // evaluation window, sensor pixels
  std::int32_t windowEnd = 0;
};

// The edges of one profile: for each crossing, the pixel of the first
// profile point past it (point index x spacing).
std::vector<std::uint32_t> CutEdges(const Profile& profile, const Cut& cut, std::uint32_t spacing);

struct RetuneResult {
  std::size_t profiles = 0;
  std::size_t countChanged = 0;      // a different number of edges
  std::size_t positionsChanged = 0;  // as many edges, some elsewhere
  std::uint32_t spacing = 1;
};

RetuneResult Retune(std::span<const Profile> profiles, const Cut& recorded, const Cut& tried, std::uint32_t spacing);

// The flat threshold line of a percentage of full scale (`fullScale` x
// percent / 100, integer division, as the program draws it).
Profile FlatThreshold(std::uint32_t fullScale, std::uint32_t percent);

// The AUTO threshold line: the one the sensor stores when its threshold is
// saved at `percent` while it sees `reference` (each point reference x
// percent / 100, integer division), capped at full scale as the sensor caps
// it: a point at full scale is never under the stored line.
Profile AutoThreshold(const Profile& reference, std::uint32_t percent, std::uint32_t fullScale);

// A threshold as the operator sets it: FIXED, a flat line at a percentage
// of full scale; AUTO, a line stored from a reference profile at a
// percentage of it.
enum class ThresholdMode : std::uint8_t { Fixed = 0, Auto = 1 };
struct Setting {
  ThresholdMode mode = ThresholdMode::Fixed;
  std::uint32_t percent = 0;
  std::int32_t windowBegin = 0, windowEnd = 0;
};
Cut MakeCut(const Setting& setting, const Profile& reference, std::uint32_t fullScale);

// The result in words, saying the resolution it holds at.
std::string RetuneText(const RetuneResult& result);

}  // namespace qx::capture

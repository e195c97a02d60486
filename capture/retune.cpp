// Cutting recorded profiles with another threshold (retune.h).
#include "capture/retune.h"

#include <algorithm>

namespace qx::capture {

std::vector<std::uint32_t> CutEdges(const Profile& profile, const Cut& cut, std::uint32_t spacing) {
  std::vector<std::uint32_t> edges;
  // The first point inside the window only sets the state; an edge is the pixel of a point whose
  // state differs from the previous point inside the window.
  int previousDark = -1;  // -1: no point inside the window yet
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const std::int64_t pixel = static_cast<std::int64_t>(i) * spacing;
    // Example: spacing 4, window 8 to 20: only points 2 to 5 are looked at; points 2 and 3 dark
    // and point 4 light give one edge at pixel 16.
    if (pixel < cut.windowBegin || pixel > cut.windowEnd) continue;
    // Dark means strictly below the threshold; a point equal to it counts as light.
    const int dark = profile[i] < cut.threshold[i] ? 1 : 0;
    if (previousDark >= 0 && dark != previousDark) edges.push_back(static_cast<std::uint32_t>(pixel));
    previousDark = dark;
  }
  return edges;
}

RetuneResult Retune(std::span<const Profile> profiles, const Cut& recorded, const Cut& tried, std::uint32_t spacing) {
  RetuneResult r;
  r.spacing = spacing;
  r.profiles = profiles.size();
  for (const Profile& p : profiles) {
    const auto before = CutEdges(p, recorded, spacing);
    const auto after = CutEdges(p, tried, spacing);
    // A profile is counted at most once: positions are compared only when the number of edges is
    // the same.
    if (before.size() != after.size()) ++r.countChanged;
    else if (before != after) ++r.positionsChanged;
  }
  return r;
}

Profile FlatThreshold(std::uint32_t fullScale, std::uint32_t percent) {
  Profile line{};
  // Example: full scale 4095 at 50 percent gives 204750 / 100 = 2047 at every point.
  line.fill(static_cast<std::uint16_t>(fullScale * percent / 100));
  return line;
}

Profile AutoThreshold(const Profile& reference, std::uint32_t percent, std::uint32_t fullScale) {
  Profile line{};
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(std::uint64_t{reference[i]} * percent / 100, fullScale));
  return line;
}

Cut MakeCut(const Setting& s, const Profile& reference, std::uint32_t fullScale) {
  Cut cut;
  // The reference profile is used only in AUTO mode.
  cut.threshold = s.mode == ThresholdMode::Auto ? AutoThreshold(reference, s.percent, fullScale)
                                                : FlatThreshold(fullScale, s.percent);
  cut.windowBegin = s.windowBegin;
  cut.windowEnd = s.windowEnd;
  return cut;
}

std::string RetuneText(const RetuneResult& r) {
  // "profile" is singular only for exactly one profile.
  return std::to_string(r.profiles) + (r.profiles == 1 ? " profile" : " profiles") +
         "; the number of edges changes in " + std::to_string(r.countChanged) +
         ", the positions (at the profile's resolution of " + std::to_string(r.spacing) +
         " pixels, not the sensor's) in " + std::to_string(r.positionsChanged) + " more";
}

}  // namespace qx::capture

// Widths, diameter and ovality of one pair, and the station calibration.
#include "station_axes/station_values.h"

#include <algorithm>

namespace qx::station {

std::optional<bool> Band::Holds(double value) const {
  // With no limit set the verdict stays empty, which the record prints as "-".
  if (!set()) return std::nullopt;
  // Both limits are inclusive: with only lower 5000, a value of 5000 holds and 4999.9 does not.
  return (!lower || value >= *lower) && (!upper || value <= *upper);
}

StationValues Evaluate(const Pair& pair, const StationSettings& settings) {
  StationValues v;
  v.gap = pair.gap;
  // The `axes > 0` test is needed because complete() over zero axes returns true.
  v.complete = pair.axes > 0 && pair.complete();
  double sum = 0;
  for (std::size_t i = 0; i < pair.axes; ++i) {
    if (!pair.frames[i]) continue;
    // Example: M-VAL[um] 5240 with offset 10.5 gives a width of 5250.5.
    const double w = pair.frames[i]->umValue + settings.offset[i];
    v.width[i] = w;
    v.widthOk[i] = settings.width[i].Holds(w);
    sum += w;
  }
  if (!v.complete) return v;
  // Reaching this point means each of the first `axes` widths holds a value. Example: widths
  // 5250.5 and 5248.0 give a diameter of 5249.25 and an ovality of 2.5.
  double lo = *v.width[0], hi = *v.width[0];
  for (std::size_t i = 1; i < pair.axes; ++i) {
    lo = std::min(lo, *v.width[i]);
    hi = std::max(hi, *v.width[i]);
  }
  v.diameter = sum / static_cast<double>(pair.axes);
  v.ovality = hi - lo;
  v.diameterOk = settings.diameter.Holds(*v.diameter);
  v.ovalityOk = settings.ovality.Holds(*v.ovality);
  return v;
}

std::optional<std::array<double, kMaxAxes>> ReferenceOffsets(
    const std::array<std::vector<std::int32_t>, kMaxAxes>& readings, std::size_t axes, double reference) {
  std::array<double, kMaxAxes> offsets{};
  for (std::size_t i = 0; i < std::min(axes, kMaxAxes); ++i) {
    // One axis with no readings fails the whole calibration; no partial offsets are returned.
    // Slots past `axes` stay 0.
    if (readings[i].empty()) return std::nullopt;
    double sum = 0;
    for (std::int32_t r : readings[i]) sum += r;
    // The offset is the reference minus the mean reading: readings 5240 and 5242 against a
    // reference of 5250 give a mean of 5241 and an offset of 9.
    offsets[i] = reference - sum / static_cast<double>(readings[i].size());
  }
  return offsets;
}

}  // namespace qx::station

// Measurement statistics.
#include "display/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kOffsetBias = 32767.0;  // um-Offset holds µm + 32767

}  // namespace

// Assigning a value-initialised struct zeroes every count and sum, so the next value starts a
// fresh minimum and maximum.
void ResetStatistics(MeasurementStatistics& s) { s = MeasurementStatistics{}; }

void AddMeasurement(MeasurementStatistics& s, double value, bool ok) {
  // The first value sets both extremes directly, because the zeroed fields are not measurements.
  if (s.count == 0) {
    s.minimum = s.maximum = value;
  } else {
    s.minimum = std::min(s.minimum, value);
    s.maximum = std::max(s.maximum, value);
  }
  ++s.count;
  // Welford's update, traced for the values 10 and 12. Adding 10 gives mean 10 and m2 += 10*0 = 0.
  // Adding 12 gives delta 2, mean 11 and m2 += 2*1 = 2. StandardDeviation then returns sqrt(2/1) ≈
  // 1.41.
  const double delta = value - s.mean;
  s.mean += delta / static_cast<double>(s.count);
  s.m2 += delta * (value - s.mean);
  // Exactly one of the two counters grows, so okCount + nokCount always equals count.
  ++(ok ? s.okCount : s.nokCount);
}

double StandardDeviation(const MeasurementStatistics& s) {
  if (s.count < 2) return 0.0;
  // The clamp keeps sqrt from receiving a slightly negative m2 caused by rounding.
  return std::sqrt(std::max(0.0, s.m2) / static_cast<double>(s.count - 1));
}

ProcessCapability Capability(const MeasurementStatistics& s, double lowerLimit, double upperLimit) {
  const double sd = StandardDeviation(s);
  // Written as !(sd > 0.0), the test rejects a NaN spread as well as zero.
  if (s.count < 2 || !(sd > 0.0)) return {false, 0.0, 0.0};
  const double cp = (upperLimit - lowerLimit) / (6.0 * sd);
  // Example with lower 100, upper 200, mean 160 and sd 5: Cp = 100/30 ≈ 3.33 and Cpk = min(40,
  // 60)/15 ≈ 2.67. A mean outside the band makes Cpk negative.
  const double cpk = std::min(upperLimit - s.mean, s.mean - lowerLimit) / (3.0 * sd);
  return {true, cp, cpk};
}

CalibrationLine LineFromRecord(std::uint32_t umSlope, std::uint32_t umOffset) {
  // Example: umSlope 2048 gives 2.0 µm per pixel, and umOffset 33267 gives 500 µm. Then 100 pixels
  // is (200 + 500)/1000 = 0.7 mm.
  return {static_cast<double>(umSlope) / 1024.0, static_cast<double>(umOffset) - kOffsetBias};
}

double PositionMillimetres(const CalibrationLine& line, double pixels) {
  return (pixels * line.umPerPixel + line.offsetUm) / 1000.0;
}

double SpreadMillimetres(const CalibrationLine& line, double pixels) {
  return std::fabs(pixels * line.umPerPixel) / 1000.0;
}

std::string FormatFixed(double value, int decimals) {
  // A non-finite value shows kNoValue rather than the printf spelling of NaN or infinity. snprintf
  // truncates anything longer than the buffer.
  if (!std::isfinite(value)) return kNoValue;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

StatisticsTexts FormatStatistics(const MeasurementStatistics& s, const CalibrationLine& line,
                                 double lowerLimit, double upperLimit) {
  StatisticsTexts t{kNoValue, kNoValue, kNoValue, kNoValue, kNoValue,
                    kNoValue, kNoValue, kNoValue, kNoValue, kNoValue};
  // The figures fill in stages. With no values everything stays kNoValue. With one value only the
  // extremes and mean appear. Cp and Cpk appear only when Capability finds a spread.
  if (s.count == 0) return t;
  t.minimum = FormatFixed(s.minimum, 0);
  t.maximum = FormatFixed(s.maximum, 0);
  t.mean = FormatFixed(s.mean, 2);
  t.minimumMm = FormatFixed(PositionMillimetres(line, s.minimum), 3);
  t.maximumMm = FormatFixed(PositionMillimetres(line, s.maximum), 3);
  t.meanMm = FormatFixed(PositionMillimetres(line, s.mean), 3);
  if (s.count < 2) return t;
  const double sd = StandardDeviation(s);
  t.deviation = FormatFixed(sd, 2);
  t.deviationMm = FormatFixed(SpreadMillimetres(line, sd), 4);
  const ProcessCapability c = Capability(s, lowerLimit, upperLimit);
  if (c.valid) {
    t.cp = FormatFixed(c.cp, 2);
    t.cpk = FormatFixed(c.cpk, 2);
  }
  return t;
}

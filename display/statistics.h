// Measurement statistics: how many values, their extremes, mean and spread
// (Welford's running update, stable over long runs), how many lay inside
// and outside the tolerance band, and the process capability Cp and Cpk
// against the band's limits.  Plain arithmetic on one accumulator; the RUN
// loop's strip and the record viewer each keep their own.
#pragma once

#include <cstdint>
#include <string>

struct MeasurementStatistics {
  std::uint64_t count;
  double minimum;
  double maximum;
  double mean;
  double m2;  // sum of squared deviations from the running mean
  std::uint64_t okCount;
  std::uint64_t nokCount;
};

// Starts afresh: no values.
void ResetStatistics(MeasurementStatistics& s);
// One value; `ok` says whether it lay inside the tolerance band.
void AddMeasurement(MeasurementStatistics& s, double value, bool ok);
// Sample standard deviation (divisor count - 1); 0 with fewer than two values.
double StandardDeviation(const MeasurementStatistics& s);

// Cp = (upper - lower) / 6 sd, Cpk = min(upper - mean, mean - lower) / 3 sd.
// Not defined (valid false) with fewer than two values or no spread: a
// process that never moved has no measurable capability.
struct ProcessCapability {
  bool valid;
  double cp;
  double cpk;
};
ProcessCapability Capability(const MeasurementStatistics& s, double lowerLimit, double upperLimit);

// The sensor's calibration line: um-Slope is µm per pixel x 1024 and
// um-Offset is µm + 32767.  Positions take slope and offset, spreads only
// the slope.
struct CalibrationLine {
  double umPerPixel;
  double offsetUm;
};
CalibrationLine LineFromRecord(std::uint32_t umSlope, std::uint32_t umOffset);
double PositionMillimetres(const CalibrationLine& line, double pixels);
double SpreadMillimetres(const CalibrationLine& line, double pixels);

// Texts as the strip and the viewer show them; kNoValue where a figure is
// not defined (no values yet, one value for the spread, no capability).
inline constexpr const char* kNoValue = "-";
std::string FormatFixed(double value, int decimals);

// Every figure of one accumulator as text, pixels and millimetres.
struct StatisticsTexts {
  std::string minimum, maximum, mean, deviation;
  std::string minimumMm, maximumMm, meanMm, deviationMm;
  std::string cp, cpk;
};
StatisticsTexts FormatStatistics(const MeasurementStatistics& s, const CalibrationLine& line,
                                 double lowerLimit, double upperLimit);

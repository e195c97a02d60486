// The individuals and moving-range chart (I-MR) of a list of values: the
// centre lines, 3-sigma limits estimated from the mean moving range
// (sigma = MR-bar / d2, d2 = 1.128 for ranges of two; the range chart's
// upper limit D4 x MR-bar, D4 = 3.267), the points beyond the limits, and
// the signals: rule 1 (one point beyond 3 sigma) and runs of eight or more
// points on one side of the centre line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gauge {

inline constexpr double kD2 = 1.128;
inline constexpr double kD4 = 3.267;
inline constexpr std::size_t kRunLength = 8;

struct Run {
  std::size_t first = 0;  // index of its first point
  std::size_t length = 0;
  bool above = false;     // above the centre line (else below)
};

struct ImrChart {
  bool valid = false;  // at least two values
  double centre = 0;   // mean of the individuals
  double sigma = 0;    // MR-bar / d2
  double upper = 0, lower = 0;       // individuals: centre +- 3 sigma
  double mrCentre = 0, mrUpper = 0;  // moving ranges: MR-bar and D4 x MR-bar (lower 0)
  std::vector<double> movingRanges;  // |x[i] - x[i-1]|, index i - 1
  std::vector<std::size_t> beyond;   // individuals beyond the limits (rule 1)
  std::vector<std::size_t> rangesBeyond;  // moving ranges above their limit (index i - 1)
  std::vector<Run> runs;             // runs of kRunLength or more on one side
};

ImrChart ComputeImr(const std::vector<double>& values);

// The signals as short lines ("rule 1: point 12 beyond the limits",
// "run of 9 above the centre line from point 3"); the first value is point
// `firstNumber` (1 for a study; the RUN window's number in its RUN).
std::vector<std::string> SignalTexts(const ImrChart& chart, std::size_t firstNumber = 1);

}  // namespace gauge

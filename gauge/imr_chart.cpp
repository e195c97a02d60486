// I-MR chart limits and signals.
#include "gauge/imr_chart.h"

#include <cmath>

namespace gauge {

ImrChart ComputeImr(const std::vector<double>& values) {
  ImrChart c;
  // With fewer than two values there is no moving range, so the chart comes back without valid
  // being set and without limits or signals.
  if (values.size() < 2) return c;
  c.valid = true;
  double sum = 0;
  for (double v : values) sum += v;
  c.centre = sum / static_cast<double>(values.size());
  double mrSum = 0;
  // Range i is |values[i+1] - values[i]|, giving size-1 ranges; for 1, 3, 2 they are 2 and 1, so
  // mrCentre is 1.5.
  for (std::size_t i = 1; i < values.size(); ++i) {
    c.movingRanges.push_back(std::abs(values[i] - values[i - 1]));
    mrSum += c.movingRanges.back();
  }
  c.mrCentre = mrSum / static_cast<double>(c.movingRanges.size());
  c.mrUpper = kD4 * c.mrCentre;
  // Sigma is estimated from the average moving range, not from the sample's deviation, and the
  // limits sit three sigma either side of the mean.
  c.sigma = c.mrCentre / kD2;
  c.upper = c.centre + 3 * c.sigma;
  c.lower = c.centre - 3 * c.sigma;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] > c.upper || values[i] < c.lower) c.beyond.push_back(i);
  for (std::size_t i = 0; i < c.movingRanges.size(); ++i)
    if (c.movingRanges[i] > c.mrUpper) c.rangesBeyond.push_back(i);
  // Runs: a point on the centre line breaks a run.
  std::size_t start = 0;
  int side = 0;
  auto close = [&](std::size_t end) {
    if (side != 0 && end - start >= kRunLength) c.runs.push_back({start, end - start, side > 0});
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int s = values[i] > c.centre ? 1 : values[i] < c.centre ? -1 : 0;
    // A change of side ends the run before it; points exactly on the centre have side 0 and are
    // never kept as a run.
    if (s != side) {
      close(i);
      start = i;
      side = s;
    }
  }
  // Closes the run still open at the last point.
  close(values.size());
  return c;
}

std::vector<std::string> SignalTexts(const ImrChart& chart, std::size_t firstNumber) {
  std::vector<std::string> out;
  for (std::size_t i : chart.beyond)
    out.push_back("rule 1: point " + std::to_string(i + firstNumber) + " beyond the limits");
  // Range i ends at point i+1, hence the extra one in its number.
  for (std::size_t i : chart.rangesBeyond)
    out.push_back("moving range " + std::to_string(i + 1 + firstNumber) + " above its limit");
  for (const Run& r : chart.runs)
    out.push_back("run of " + std::to_string(r.length) + (r.above ? " above" : " below") +
                  " the centre line from point " + std::to_string(r.first + firstNumber));
  return out;
}

}  // namespace gauge

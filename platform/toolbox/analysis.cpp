// Least-squares straight line and array shift.
#include "platform/analysis.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kTooFewPoints = -1;  // n < 2
constexpr int kNoLine = -2;        // all x equal (or not finite)
constexpr int kBadArgument = -3;

}  // namespace

int LinFit(const double* x, const double* y, std::size_t n, double* fitted, double* slope,
           double* intercept, double* mse) {
  if (!x || !y) return kBadArgument;
  if (n < 2) return kTooFewPoints;
  double meanX = 0, meanY = 0;
  for (std::size_t i = 0; i < n; ++i) {
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += (x[i] - meanX) * (x[i] - meanX);
    sxy += (x[i] - meanX) * (y[i] - meanY);
  }
  if (!(sxx > 0)) return kNoLine;  // also catches NaN
  const double m = sxy / sxx;
  const double b = meanY - m * meanX;
  double squares = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double f = m * x[i] + b;  // x[i], y[i] are read before fitted[i] may overwrite them
    squares += (f - y[i]) * (f - y[i]);
    if (fitted) fitted[i] = f;
  }
  if (slope) *slope = m;
  if (intercept) *intercept = b;
  if (mse) *mse = squares / static_cast<double>(n);
  return 0;
}

int Shift(const double* in, std::size_t n, int shiftBy, double* out) {
  if (n == 0) return 0;
  if (!in || !out) return kBadArgument;
  const std::int64_t by = shiftBy;
  const std::size_t distance = static_cast<std::size_t>(
      std::min<std::int64_t>(by < 0 ? -by : by, static_cast<std::int64_t>(n)));
  const std::size_t kept = n - distance;
  // memmove: in and out may be the same or overlapping arrays.
  if (by >= 0) {
    std::memmove(out + distance, in, kept * sizeof(double));
    std::fill(out, out + distance, 0.0);
  } else {
    std::memmove(out, in + distance, kept * sizeof(double));
    std::fill(out + kept, out + n, 0.0);
  }
  return 0;
}

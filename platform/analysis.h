// Numeric helpers: least-squares straight line and array shift.
#pragma once

#include <cstddef>

// Ordinary least-squares line through (x[i], y[i]).  fitted[i] = slope x[i]
// + intercept; mse = sum (fitted - y)^2 / n.  0 on success, negative when
// n < 2 or all x are equal (no line).
int LinFit(const double* x, const double* y, std::size_t n, double* fitted, double* slope,
           double* intercept, double* mse);
// out[i] = in[i - shiftBy] (zero where that index is outside); in and out may
// be the same array.  A shift of -6 moves entries 6.. to 0.. and zeroes the end.
int Shift(const double* in, std::size_t n, int shiftBy, double* out);

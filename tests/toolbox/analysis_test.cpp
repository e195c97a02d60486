// Least-squares line and array shift.
#include "platform/analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

// Slope (21960-7960)/(662-241) = 14000/421; intercept 7960 - 241·14000/421 = (3351160-3374000)/421
// = -22840/421.
TEST(LinFit, TwoCalibrationPointsGiveTheExactLine) {
  const double x[] = {241, 662};
  const double y[] = {7960, 21960};
  double fitted[2], slope = 0, intercept = 0, mse = -1;
  ASSERT_EQ(LinFit(x, y, 2, fitted, &slope, &intercept, &mse), 0);
  EXPECT_DOUBLE_EQ(slope, 14000.0 / 421);
  EXPECT_NEAR(intercept, -22840.0 / 421, 1e-9);  // -54.2518...
  EXPECT_NEAR(mse, 0.0, 1e-18);
  EXPECT_NEAR(fitted[0], 7960, 1e-9);
  EXPECT_NEAR(fitted[1], 21960, 1e-9);
}

// Mean x is 1 and mean y 2/3, so slope = (2/3+1/3)/2 = 0.5 and intercept = 1/6. The residuals
// -1/6, 1/3, -1/6 square to 6/36, and dividing by n = 3 gives mse 1/18.
TEST(LinFit, ThreePointsGiveTheLeastSquaresLine) {
  const double x[] = {0, 1, 2};
  const double y[] = {0, 1, 1};
  double fitted[3], slope, intercept, mse;
  ASSERT_EQ(LinFit(x, y, 3, fitted, &slope, &intercept, &mse), 0);
  EXPECT_DOUBLE_EQ(slope, 0.5);
  EXPECT_DOUBLE_EQ(intercept, 1.0 / 6);
  EXPECT_DOUBLE_EQ(mse, 1.0 / 18);
  EXPECT_DOUBLE_EQ(fitted[2], 7.0 / 6);
}

// No points, one point, and three points on a single x have no line; the outputs, preset to 9,
// must stay untouched.
TEST(LinFit, NoLineLeavesTheOutputsAlone) {
  const double x[] = {5, 5, 5};
  const double y[] = {1, 2, 3};
  for (std::size_t n : {0u, 1u, 3u}) {
    double fitted[3] = {9, 9, 9}, slope = 9, intercept = 9, mse = 9;
    EXPECT_LT(LinFit(x, y, n, fitted, &slope, &intercept, &mse), 0) << n;
    EXPECT_EQ(slope, 9);
    EXPECT_EQ(intercept, 9);
    EXPECT_EQ(mse, 9);
    EXPECT_EQ(fitted[0], 9);
  }
}

// Passing the same array as input and output checks that Shift works in place.
std::vector<double> shifted(std::vector<double> v, int by) {
  EXPECT_EQ(Shift(v.data(), v.size(), by, v.data()), 0);  // in place
  return v;
}

// Positive shifts move entries to higher indices and negative ones to lower, filling with zeros; a
// shift of the length or more, including INT_MIN and INT_MAX, clears everything.
TEST(Shift, MovesEntriesAndFillsWithZeros) {
  const std::vector<double> v = {1, 2, 3, 4, 5};
  const struct {
    int by;
    std::vector<double> expected;
  } cases[] = {
      {0, {1, 2, 3, 4, 5}},       {2, {0, 0, 1, 2, 3}},  {-2, {3, 4, 5, 0, 0}},
      {5, {0, 0, 0, 0, 0}},       {-9, {0, 0, 0, 0, 0}}, {INT_MIN, {0, 0, 0, 0, 0}},
      {INT_MAX, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shifted(v, c.by), c.expected) << c.by;
    std::vector<double> out(v.size(), 9);
    ASSERT_EQ(Shift(v.data(), v.size(), c.by, out.data()), 0);
    EXPECT_EQ(out, c.expected) << c.by << " into another array";
  }
}

// 600 values are 100 samples of six, so a shift by -6 drops the first sample: entry i takes entry
// i+6 and the last six become zero.
TEST(Shift, TheRollGraphStepOf600ValuesBySix) {
  std::array<double, 600> roll;
  for (std::size_t i = 0; i < roll.size(); ++i) roll[i] = static_cast<double>(i);
  ASSERT_EQ(Shift(roll.data(), roll.size(), -6, roll.data()), 0);
  for (std::size_t i = 0; i < 594; ++i) ASSERT_EQ(roll[i], static_cast<double>(i + 6)) << i;
  for (std::size_t i = 594; i < 600; ++i) EXPECT_EQ(roll[i], 0.0) << i;
}

}  // namespace

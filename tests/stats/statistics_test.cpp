// The statistics on known sequences: constant, two values, a long ramp far
// from zero (where summing squares would lose every digit), values on the
// band's limits, and no spread (no capability rather than a division by 0).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/statistics.h"

namespace {

struct Sequence {
  const char* name;
  std::vector<double> values;
  double lower, upper;  // band limits
  double minimum, maximum, mean, sd;
  std::uint64_t ok, nok;
  bool capable;
  double cp, cpk;
};

MeasurementStatistics Fed(const std::vector<double>& values, double lower, double upper) {
  MeasurementStatistics s{};
  ResetStatistics(s);
  for (double v : values) AddMeasurement(s, v, v >= lower && v <= upper);
  return s;
}

TEST(Statistics, KnownSequences) {
  const double r2 = std::sqrt(2.0);
  const std::vector<Sequence> cases{
      {"constant", {500, 500, 500, 500}, 400, 600, 500, 500, 500, 0, 4, 0, false, 0, 0},
      {"one value", {700}, 400, 600, 700, 700, 700, 0, 0, 1, false, 0, 0},
      {"two values", {9, 11}, 4, 16, 9, 11, 10, r2, 2, 0, true, 12 / (6 * r2), 6 / (3 * r2)},
      // Off centre: the nearer limit decides Cpk.
      {"off centre", {13, 15}, 4, 16, 13, 15, 14, r2, 2, 0, true, 12 / (6 * r2), 2 / (3 * r2)},
      // Limits belong to the band; one step beyond is out.
      {"on the limits", {412, 612, 411, 613}, 412, 612, 411, 613, 512, std::sqrt(40402.0 / 3),
       2, 2, true, 200 / (6 * std::sqrt(40402.0 / 3)), 100 / (3 * std::sqrt(40402.0 / 3))},
      // A mean outside the band gives a negative Cpk.
      {"outside", {700, 702}, 400, 600, 700, 702, 701, r2, 0, 2, true, 200 / (6 * r2), -101 / (3 * r2)},
  };
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.name);
    const MeasurementStatistics s = Fed(c.values, c.lower, c.upper);
    EXPECT_EQ(s.count, c.values.size());
    EXPECT_EQ(s.minimum, c.minimum);
    EXPECT_EQ(s.maximum, c.maximum);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_NEAR(StandardDeviation(s), c.sd, 1e-12);
    EXPECT_EQ(s.okCount, c.ok);
    EXPECT_EQ(s.nokCount, c.nok);
    const ProcessCapability cap = Capability(s, c.lower, c.upper);
    EXPECT_EQ(cap.valid, c.capable);
    if (c.capable) {
      EXPECT_NEAR(cap.cp, c.cp, 1e-12);
      EXPECT_NEAR(cap.cpk, c.cpk, 1e-12);
    }
  }
}

// 1..n on top of 1e9: mean 1e9 + (n+1)/2, sample variance n(n+1)/12.  The
// textbook sum-of-squares formula loses it entirely at this offset.
TEST(Statistics, LongRampFarFromZeroStaysExact) {
  constexpr int n = 1000000;
  constexpr double base = 1e9;
  MeasurementStatistics s{};
  for (int i = 1; i <= n; ++i) AddMeasurement(s, base + i, true);
  EXPECT_EQ(s.count, static_cast<std::uint64_t>(n));
  EXPECT_EQ(s.minimum, base + 1);
  EXPECT_EQ(s.maximum, base + n);
  EXPECT_NEAR(s.mean, base + (n + 1) / 2.0, 1e-6);
  const double expected = std::sqrt(static_cast<double>(n) * (n + 1) / 12.0);
  EXPECT_NEAR(StandardDeviation(s), expected, expected * 1e-9);
}

TEST(Statistics, ResetStartsAfresh) {
  MeasurementStatistics s = Fed({1, 2, 3, 100}, 0, 10);
  ResetStatistics(s);
  EXPECT_EQ(s.count, 0u);
  EXPECT_EQ(s.okCount + s.nokCount, 0u);
  AddMeasurement(s, 7, true);
  EXPECT_EQ(s.minimum, 7);
  EXPECT_EQ(s.maximum, 7);
  EXPECT_EQ(s.mean, 7);
}

// um-Slope is µm per pixel x 1024, um-Offset µm + 32767: 2048 and 33767
// make 2 µm per pixel and 1000 µm.
TEST(Statistics, MillimetresFromTheCalibrationLine) {
  const CalibrationLine line = LineFromRecord(2048, 33767);
  EXPECT_DOUBLE_EQ(line.umPerPixel, 2.0);
  EXPECT_DOUBLE_EQ(line.offsetUm, 1000.0);
  EXPECT_DOUBLE_EQ(PositionMillimetres(line, 100), 1.2);
  EXPECT_DOUBLE_EQ(SpreadMillimetres(line, 10), 0.02);  // a spread ignores the offset
}

// What the strip and the viewer show: a dash wherever a figure is not defined.
TEST(Statistics, TextsShowADashWhereAFigureIsNotDefined) {
  const CalibrationLine line = LineFromRecord(1024, 32767);  // 1 µm per pixel, no offset
  struct Case {
    const char* name;
    std::vector<double> values;
    StatisticsTexts expected;
  };
  const std::vector<Case> cases{
      {"no values", {}, {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
      {"one value", {1500}, {"1500", "1500", "1500.00", "-", "1.500", "1.500", "1.500", "-", "-", "-"}},
      {"no spread", {1500, 1500, 1500}, {"1500", "1500", "1500.00", "0.00", "1.500", "1.500", "1.500", "0.0000", "-", "-"}},
      {"spread", {1000, 2000}, {"1000", "2000", "1500.00", "707.11", "1.000", "2.000", "1.500", "0.7071", "0.94", "0.71"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StatisticsTexts t = FormatStatistics(Fed(c.values, 0, 4000), line, 0, 4000);
    const std::vector<std::string> got{t.minimum,   t.maximum,   t.mean,   t.deviation, t.minimumMm,
                                       t.maximumMm, t.meanMm,    t.deviationMm, t.cp, t.cpk};
    const StatisticsTexts& e = c.expected;
    const std::vector<std::string> want{e.minimum,   e.maximum,   e.mean,   e.deviation, e.minimumMm,
                                        e.maximumMm, e.meanMm,    e.deviationMm, e.cp, e.cpk};
    EXPECT_EQ(got, want);
  }
}

}  // namespace

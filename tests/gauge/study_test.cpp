// The type-1 study and the I-MR chart on known value lists, each checked
// against figures worked out here another way (sums of squares, moving
// ranges counted by hand), and the collector fed as the acquisition does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "gauge/imr_chart.h"
#include "gauge/run_window.h"
#include "gauge/study_sink.h"
#include "gauge/type1_study.h"

namespace {

// Values around `centre` with a spread of about `spread`: a fixed
// pseudo-random sequence (a plain linear congruential generator), so every
// run sees the same list.
std::vector<double> Values(std::size_t n, double centre, double spread, std::uint32_t seed = 7) {
  std::vector<double> out;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double u = (seed >> 8) / static_cast<double>(1u << 24) - 0.5;  // [-0.5, 0.5)
    out.push_back(centre + spread * 3.46 * u);  // uniform: sd = width / sqrt(12)
  }
  return out;
}

// The figures from the sums of the values and of their squares.
struct Expected {
  double mean, s, bias, cg, cgk;
};
Expected Independent(const std::vector<double>& v, double reference, double tolerance) {
  double sum = 0, squares = 0;
  for (double x : v) sum += x, squares += x * x;
  const double n = static_cast<double>(v.size());
  Expected e{};
  e.mean = sum / n;
  e.s = std::sqrt((squares - sum * sum / n) / (n - 1));
  e.bias = e.mean - reference;
  e.cg = 0.2 * tolerance / (6 * e.s);
  e.cgk = (0.1 * tolerance - std::fabs(e.bias)) / (3 * e.s);
  return e;
}

TEST(TypeOneStudy, TableOfStudies) {
  struct Case {
    const char* what;
    std::vector<double> values;
    gauge::StudyInputs inputs;
    gauge::Verdict verdict;
    std::vector<std::string> reasonHas, reasonLacks;
  };
  const double ref = 1000.0;
  std::vector<double> same(25, 1000.0);
  const Case cases[] = {
      {"capable", Values(50, ref + 0.5, 1.0), {ref, 100, 1}, gauge::Verdict::Capable, {"Cg and Cgk >= 1.33"}, {"< 1.33"}},
      {"not capable by Cg", Values(50, ref, 4.0), {ref, 100, 1}, gauge::Verdict::NotCapable, {"Cg 0.", "Cgk"}, {"resolution"}},
      {"not capable by Cgk (bias)", Values(50, ref + 8, 1.0), {ref, 100, 1}, gauge::Verdict::NotCapable,
       {"Cgk 0."}, {"Cg 0", "Cg 1", "resolution"}},
      {"not capable by resolution", Values(30, ref, 1.0), {ref, 100, 6}, gauge::Verdict::NotCapable,
       {"resolution 6.00 µm > 5 % of T (5.00 µm)"}, {"Cg", "Cgk"}},
      {"ten values are enough", Values(10, ref, 1.0), {ref, 100, 1}, gauge::Verdict::Capable, {}, {}},
      {"zero spread", same, {ref, 100, 1}, gauge::Verdict::None, {"no spread (s = 0)"}, {}},
      {"too few values", Values(9, ref, 1.0), {ref, 100, 1}, gauge::Verdict::None, {"too few values: 9 of at least 10"}, {}},
      {"no values", {}, {ref, 100, 1}, gauge::Verdict::None, {"too few values: 0"}, {}},
      {"no tolerance", Values(20, ref, 1.0), {ref, 0, 1}, gauge::Verdict::None, {"no tolerance"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gauge::StudyResult r = gauge::Evaluate(c.values, c.inputs);
    EXPECT_EQ(r.verdict, c.verdict) << r.reason;
    EXPECT_EQ(r.count, c.values.size());
    for (const std::string& s : c.reasonHas) EXPECT_NE(r.reason.find(s), std::string::npos) << r.reason;
    for (const std::string& s : c.reasonLacks) EXPECT_EQ(r.reason.find(s), std::string::npos) << r.reason;
    if (c.verdict == gauge::Verdict::None) {
      EXPECT_FALSE(r.cg.has_value());
      EXPECT_FALSE(r.cgk.has_value());
      EXPECT_STREQ(gauge::VerdictText(r.verdict), "-");
      EXPECT_EQ(gauge::FigureText(r.cg, 2), "-");
      continue;
    }
    const Expected e = Independent(c.values, c.inputs.reference, c.inputs.tolerance);
    ASSERT_TRUE(r.cg && r.cgk && r.s && r.bias && r.mean);
    EXPECT_NEAR(*r.mean, e.mean, 1e-9);
    EXPECT_NEAR(*r.s, e.s, 1e-9);
    EXPECT_NEAR(*r.bias, e.bias, 1e-9);
    EXPECT_NEAR(*r.cg, e.cg, 1e-9);
    EXPECT_NEAR(*r.cgk, e.cgk, 1e-9);
  }
}

// The verdict's edge: 1.33 itself passes, just under fails.
TEST(TypeOneStudy, LimitIsInclusive) {
  // Two values alternating: s is exactly known.  x = ref +- d, n even:
  // s = d * sqrt(n / (n - 1)).  Pick T so that Cg = 1.33 exactly.
  std::vector<double> v;
  for (int i = 0; i < 20; ++i) v.push_back(i % 2 ? 101.0 : 99.0);
  const double s = std::sqrt(20.0 / 19.0);
  const double t = 1.33 * 6 * s / 0.2;
  EXPECT_EQ(gauge::Evaluate(v, {100, t * (1 + 1e-9), 0}).verdict, gauge::Verdict::Capable);
  const auto under = gauge::Evaluate(v, {100, t * 0.999, 0});
  EXPECT_EQ(under.verdict, gauge::Verdict::NotCapable);
  EXPECT_NE(under.reason.find("Cg 1.32 < 1.33"), std::string::npos) << under.reason;
}

TEST(ImrChart, LimitsOutliersAndRuns) {
  // Nine above the centre, one far outlier below, nine alternating.
  std::vector<double> v = {12, 13, 12, 14, 13, 12, 13, 14, 12, -30, 11, 9, 11, 9, 11, 9, 11, 9, 11};
  const gauge::ImrChart c = gauge::ComputeImr(v);
  ASSERT_TRUE(c.valid);
  double sum = 0, mr = 0;
  for (double x : v) sum += x;
  for (std::size_t i = 1; i < v.size(); ++i) mr += std::fabs(v[i] - v[i - 1]);
  const double centre = sum / v.size(), mrBar = mr / (v.size() - 1);
  EXPECT_NEAR(c.centre, centre, 1e-12);
  EXPECT_NEAR(c.mrCentre, mrBar, 1e-12);
  EXPECT_NEAR(c.upper, centre + 3 * mrBar / 1.128, 1e-9);
  EXPECT_NEAR(c.lower, centre - 3 * mrBar / 1.128, 1e-9);
  EXPECT_NEAR(c.mrUpper, 3.267 * mrBar, 1e-9);
  ASSERT_EQ(c.beyond.size(), 1u);
  EXPECT_EQ(c.beyond[0], 9u);
  // The two ranges around the outlier (42 and 41) lie above D4 x MR-bar.
  EXPECT_EQ(c.rangesBeyond, (std::vector<std::size_t>{8, 9}));
  ASSERT_EQ(c.runs.size(), 1u);
  EXPECT_EQ(c.runs[0].first, 0u);
  EXPECT_EQ(c.runs[0].length, 9u);
  EXPECT_TRUE(c.runs[0].above);
  const auto texts = gauge::SignalTexts(c);
  EXPECT_EQ(texts.front(), "rule 1: point 10 beyond the limits");
  EXPECT_EQ(texts.back(), "run of 9 above the centre line from point 1");
  // Counted from another first number (a window of RUN): every number moves with it.
  const auto shifted = gauge::SignalTexts(c, 501);
  EXPECT_EQ(shifted.front(), "rule 1: point 510 beyond the limits");
  EXPECT_EQ(shifted[1], "moving range 510 above its limit");
  EXPECT_EQ(shifted.back(), "run of 9 above the centre line from point 501");
}

TEST(ImrChart, ShortRunsAndPointsOnTheCentreLineAreNoSignal) {
  // Seven above, one on the centre line, seven above: no run of eight.
  std::vector<double> v = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, -13, -1, -1};
  // centre = (14 - 13 - 2) / 18 < 0... make the centre exactly 0:
  v.back() = 0;  // sum 14 - 13 - 1 = 0
  const gauge::ImrChart c = gauge::ComputeImr(v);
  EXPECT_NEAR(c.centre, 0.0, 1e-12);
  EXPECT_TRUE(c.runs.empty());
  EXPECT_FALSE(gauge::ComputeImr({5}).valid);
  const gauge::ImrChart flat = gauge::ComputeImr({5, 5, 5});
  EXPECT_TRUE(flat.valid);
  EXPECT_TRUE(flat.beyond.empty()) << "no spread: nothing lies beyond limits of width 0";
}

Measurement Frame(std::uint32_t um) {
  Measurement m;
  m.values.umValue = um;
  return m;
}

TEST(StudySink, ContinuousTakesEveryFrameOnePerClickOnlyAfterAClick) {
  Acquisition acquisition;
  gauge::StudySink sink;
  acquisition.AddSink(sink);
  std::vector<std::size_t> seen;
  bool finished = false;
  sink.SetListener([&](double, std::size_t i, bool done) { seen.push_back(i), finished = done; });

  sink.Begin(3, gauge::StudyMode::Continuous);
  for (std::uint32_t um : {100u, 101u, 102u, 103u}) acquisition.Deliver(Frame(um));
  EXPECT_EQ(sink.values(), (std::vector<double>{100, 101, 102}));
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(finished);
  EXPECT_FALSE(sink.collecting());

  sink.Begin(2, gauge::StudyMode::OnePerClick);
  acquisition.Deliver(Frame(200));  // no click yet
  sink.Arm();
  acquisition.Deliver(Frame(201));
  acquisition.Deliver(Frame(202));  // the click was used
  sink.Arm();
  acquisition.Deliver(Frame(203));
  sink.Arm();
  acquisition.Deliver(Frame(204));  // the study is complete
  EXPECT_EQ(sink.values(), (std::vector<double>{201, 203}));
  acquisition.RemoveSink(sink);
}

// The RUN window: the last 100 RUN values oldest first, across the ring's
// wrap; other sources pass by; a new RUN starts it afresh.
TEST(RunWindowSink, KeepsTheLastHundredRunValues) {
  Acquisition acquisition;
  gauge::RunWindowSink window;
  acquisition.AddSink(window);
  int heard = 0;
  window.SetListener([&] { ++heard; });
  auto deliver = [&](std::uint32_t um, MeasurementSource source) {
    Measurement m = Frame(um);
    m.source = source;
    acquisition.Deliver(m);
  };
  struct Case {
    std::uint32_t delivered;
    std::uint64_t first;
  };
  for (const Case& c : {Case{1, 1}, Case{99, 1}, Case{100, 1}, Case{101, 2}, Case{250, 151}}) {
    acquisition.Started(MeasurementSource::Run);
    heard = 0;
    for (std::uint32_t i = 1; i <= c.delivered; ++i) {
      deliver(1000 + i, MeasurementSource::Run);
      deliver(7, MeasurementSource::Video);
    }
    std::vector<double> expected;
    for (std::uint64_t n = c.first; n <= c.delivered; ++n) expected.push_back(1000.0 + n);
    EXPECT_EQ(window.values(), expected) << c.delivered;
    EXPECT_EQ(window.firstNumber(), c.first) << c.delivered;
    EXPECT_EQ(window.taken(), c.delivered);
    EXPECT_EQ(heard, static_cast<int>(c.delivered)) << "one call per RUN value";
  }
  acquisition.Started(MeasurementSource::Video);
  EXPECT_EQ(window.size(), gauge::kRunWindow) << "only RUN starts the window afresh";
  acquisition.RemoveSink(window);
}

}  // namespace

// The GAUGE STUDY panel against the in-process virtual sensor on the
// virtual clock: a continuous study runs RUN for its count and shows
// figures that match the values it lists; one per click takes one frame a
// click and nothing in between; no spread gives dashes; the figures are
// found by their accessible names; REPORT writes the PDF and the CSV; the
// chart of RUN follows RUN with limits computed here from the same values.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "gauge/study_panel.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

int Panel() { return gauge::StationStudyPanel().panel(); }

// The listed values, newest first in the box, returned oldest first.
std::vector<double> Listed(const std::string& box) {
  std::vector<double> v;
  std::istringstream in(box);
  for (std::size_t index = 0; in >> index;) {
    double value = 0;
    in >> value;
    v.insert(v.begin(), value);
  }
  return v;
}

class GaugePanel : public Scenario {
 protected:
  void Open(double reference, double tolerance, int count, int mode) {
    At(1.0, "press main \"GAUGE STUDY button\"");
    At(1.1, "set gauge reference " + std::to_string(reference));
    At(1.2, "set gauge tolerance " + std::to_string(tolerance));
    At(1.3, "set gauge count " + std::to_string(count));
    At(1.4, "set gauge \"study mode ring\" " + std::to_string(mode));
  }
  std::string Figure(const char* name) const {
    return Text(Panel(), qx::ui::findControl(Panel(), name));
  }
};

TEST_F(GaugePanel, ContinuousStudyShowsFiguresOfTheValuesItLists) {
  config.noiseScale = 2;
  Boot();
  const std::uint64_t before = StationAcquisition().delivered();
  Open(15415, 300, 25, 1);
  At(1.5, "press gauge \"START STUDY button\"");
  RunUntil(4.0);
  EXPECT_EQ(StationAcquisition().delivered() - before, 25u) << "RUN ran for the study's count";
  const std::vector<double> v = Listed(Text(Panel(), GAUGE_VALUES));
  ASSERT_EQ(v.size(), 25u);
  double sum = 0, squares = 0;
  for (double x : v) sum += x, squares += x * x;
  const double mean = sum / 25, s = std::sqrt((squares - sum * sum / 25) / 24), bias = mean - 15415;
  ASSERT_GT(s, 0);
  const double cg = 60 / (6 * s), cgk = (30 - std::fabs(bias)) / (3 * s);
  EXPECT_EQ(Figure("study count"), "25 of 25");
  EXPECT_NEAR(std::stod(Figure("Cg")), std::floor(cg * 100) / 100, 1e-9);
  EXPECT_NEAR(std::stod(Figure("Cgk")), std::floor(cgk * 100) / 100, 1e-9);
  EXPECT_NEAR(std::stod(Figure("bias")), bias, 0.006);
  EXPECT_EQ(Figure("study verdict"), cg >= 1.33 && cgk >= 1.33 ? "capable" : "not capable");
  // The chart: values, reference, band, centre and limits.
  const auto chart = qx::ui::graphInfo(Panel(), GAUGE_CHART_I);
  EXPECT_GE(chart.plots.size(), 7u);
}

TEST_F(GaugePanel, OnePerClickTakesOneFrameEachClick) {
  Boot();
  Open(15415, 1000, 10, 0);
  At(1.5, "press gauge \"START STUDY button\"");
  for (int i = 0; i < 10; ++i) At(2.0 + 0.5 * i, "press gauge \"TAKE VALUE button\"");
  AtTime(3.2, [this] { EXPECT_EQ(Figure("study count"), "3 of 10"); });
  RunUntil(7.5);
  EXPECT_EQ(Figure("study count"), "10 of 10");
  EXPECT_EQ(Listed(Text(Panel(), GAUGE_VALUES)).size(), 10u);
  EXPECT_NE(Figure("study verdict"), "-");
  // A further click takes nothing: the study is complete.
  At(8.0, "press gauge \"TAKE VALUE button\"");
  RunUntil(8.5);
  EXPECT_EQ(Figure("study count"), "10 of 10");
}

// CLOSE in the middle of a study that runs RUN ends RUN; the values taken stay.
TEST_F(GaugePanel, CloseEndsTheStudysRun) {
  Boot();
  Open(15415, 300, 5000, 1);
  At(1.5, "press gauge \"START STUDY button\"");
  At(2.0, "press gauge \"CLOSE STUDY button\"");
  RunUntil(3.0);
  EXPECT_EQ(Session().stop_flag, 1);
  const std::size_t taken = Listed(Text(Panel(), GAUGE_VALUES)).size();
  EXPECT_GT(taken, 10u);
  EXPECT_LT(taken, 5000u);
  EXPECT_EQ(Figure("study count"), std::to_string(taken) + " of 5000");
  EXPECT_EQ(Text(Panel(), GAUGE_STATUS), "Stopped after " + std::to_string(taken) + " of 5000 values.");
}

TEST_F(GaugePanel, NoSpreadAndTooFewGiveDashesAndTheReason) {
  config.noiseScale = 0;
  Boot();
  Open(15415, 300, 12, 1);
  At(1.5, "press gauge \"START STUDY button\"");
  RunUntil(3.0);
  EXPECT_EQ(Figure("Cg"), "-");
  EXPECT_EQ(Figure("Cgk"), "-");
  EXPECT_EQ(Figure("study verdict"), "-");
  EXPECT_NE(Text(Panel(), GAUGE_REASON).find("no spread (s = 0)"), std::string::npos);

  At(3.1, "set gauge count 5");
  At(3.2, "press gauge \"START STUDY button\"");
  RunUntil(4.5);
  EXPECT_EQ(Figure("study count"), "5 of 5");
  EXPECT_EQ(Figure("Cg"), "-");
  EXPECT_NE(Text(Panel(), GAUGE_REASON).find("too few values: 5 of at least 10"), std::string::npos);
}

TEST_F(GaugePanel, ReportWritesThePdfAndTheCsv) {
  Boot();
  Open(15415, 300, 12, 1);
  At(1.5, "press gauge \"START STUDY button\"");
  const std::string pdf = (dir() / "study.pdf").string();
  At(3.0, "answer file " + pdf);
  At(3.0, "press gauge \"REPORT button\"");
  RunUntil(4.0);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_TRUE(std::filesystem::exists(dir() / "study.csv"));
  EXPECT_EQ(Text(Panel(), GAUGE_STATUS), "Saved: " + pdf + " and " + (dir() / "study.csv").string());
}

}  // namespace

// ---- The I-MR chart of RUN ---------------------------------------------------

namespace {

// M-VAL[um] of every RUN frame, as delivered.
struct RunValues : MeasurementSink {
  RunValues() { StationAcquisition().AddSink(*this); }
  ~RunValues() override { StationAcquisition().RemoveSink(*this); }
  void OnMeasurement(const Measurement& m) override {
    if (m.source == MeasurementSource::Run) values.push_back(static_cast<double>(m.values.umValue));
  }
  std::vector<double> values;
};

// Centre line and limits computed here from the values alone.
struct Limits {
  double centre, lower, upper, mrBar;
  std::vector<std::size_t> beyond;
};
Limits LimitsOf(const std::vector<double>& v) {
  double sum = 0, ranges = 0;
  for (double x : v) sum += x;
  for (std::size_t i = 1; i < v.size(); ++i) ranges += std::fabs(v[i] - v[i - 1]);
  Limits l{};
  l.centre = sum / static_cast<double>(v.size());
  l.mrBar = ranges / static_cast<double>(v.size() - 1);
  l.upper = l.centre + 3 * l.mrBar / 1.128;
  l.lower = l.centre - 3 * l.mrBar / 1.128;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] > l.upper || v[i] < l.lower) l.beyond.push_back(i);
  return l;
}

// The individuals chart as drawn: its values (the plot with the most
// points), their first x, and the heights of its horizontal lines.
struct Drawn {
  std::vector<double> values;
  double first = 0;
  std::vector<double> lines;
};
Drawn DrawnChart(int control) {
  Drawn d;
  for (const auto& p : qx::ui::graphInfo(Panel(), control).plots) {
    if (p.y.size() == 2 && p.y[0] == p.y[1] && p.x[0] != p.x[1]) d.lines.push_back(p.y[0]);
    if (p.y.size() > d.values.size() && p.y.size() > 2) d.values = p.y, d.first = p.x[0];
  }
  return d;
}

void ExpectLine(const std::vector<double>& lines, double y, const char* what) {
  bool found = false;
  for (double l : lines) found = found || std::fabs(l - y) < 1e-6;
  EXPECT_TRUE(found) << what << " " << y << " not drawn";
}

}  // namespace

// CHART RUN: while RUN runs the chart shows the newest values of the RUN
// (at most 100) with the limits of exactly those values; a short jump in
// the object's width gives points beyond the limits, and they are listed.
TEST_F(GaugePanel, RunChartFollowsRunAndListsPointsBeyondItsLimits) {
  config.noiseScale = 2;
  const double mid = config.model.virtPixels * 0.5, width = config.model.virtPixels * 0.2;
  config.motion = qxsim::Motion::path(
      {{0, mid, width}, {5.0, mid, width}, {5.0001, mid, width * 1.5}, {5.1, mid, width * 1.5}, {5.1001, mid, width}});
  Boot();
  RunValues run;
  At(1.0, "press main \"GAUGE STUDY button\"");
  At(1.1, "set gauge \"chart source ring\" 1");
  At(1.2, "press main \"RUN button\"");
  AtTime(3.0, [&] {
    // Mid-RUN: drawn at most one strip pace ago, so a few values may be newer.
    const Drawn d = DrawnChart(GAUGE_CHART_I);
    ASSERT_GE(d.values.size(), 10u);
    const auto last = static_cast<std::size_t>(d.first) + d.values.size() - 1;  // numbered from 1
    ASSERT_LE(last, run.values.size());
    EXPECT_LE(run.values.size() - last, 20u) << "the chart lags RUN";
    const std::vector<double> expected(run.values.begin() + static_cast<std::ptrdiff_t>(last - d.values.size()),
                                       run.values.begin() + static_cast<std::ptrdiff_t>(last));
    EXPECT_EQ(d.values, expected);
    const Limits l = LimitsOf(expected);
    ExpectLine(d.lines, l.centre, "centre");
    ExpectLine(d.lines, l.upper, "upper limit");
    ExpectLine(d.lines, l.lower, "lower limit");
  });
  At(6.0, "press main \"STOP button\"");
  RunUntil(6.5);
  ASSERT_GT(run.values.size(), 100u) << "RUN delivers enough for a full window";
  const std::vector<double> window(run.values.end() - 100, run.values.end());
  const Drawn d = DrawnChart(GAUGE_CHART_I);
  EXPECT_EQ(d.values, window);
  EXPECT_EQ(d.first, static_cast<double>(run.values.size() - 99));
  const Limits l = LimitsOf(window);
  ExpectLine(d.lines, l.centre, "centre");
  ExpectLine(d.lines, l.upper, "upper limit");
  ExpectLine(d.lines, l.lower, "lower limit");
  ExpectLine(DrawnChart(GAUGE_CHART_MR).lines, 3.267 * l.mrBar, "moving-range limit");
  ASSERT_FALSE(l.beyond.empty()) << "the jump lies in the last 100 values";
  const std::string signals = Text(Panel(), GAUGE_SIGNALS);
  for (std::size_t i : l.beyond) {
    const std::size_t number = run.values.size() - 100 + i + 1;
    EXPECT_NE(signals.find("rule 1: point " + std::to_string(number) + " beyond the limits"), std::string::npos)
        << signals;
  }
  EXPECT_TRUE(Visible(Panel(), GAUGE_SIGNALS));
  EXPECT_FALSE(Visible(Panel(), GAUGE_VALUES));
  EXPECT_FALSE(Visible(Panel(), GAUGE_HELP));
  EXPECT_EQ(qx::ui::accessibleName(Panel(), GAUGE_SIGNALS), "chart signals");
}

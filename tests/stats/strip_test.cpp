// The statistics strip in the running program: it counts exactly the
// frames the roll graph shows, starts afresh with RUN, its reset button and
// RESET, is shown with the roll graph and hidden in VIDEO, and fits the
// panel without covering anything.
#include <algorithm>
#include <string>

#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/run.h"
#include "display/statistics.h"
#include "display/statistics_strip.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

constexpr int kStrip[] = {MAIN_STAT_FRAME, MAIN_STAT_COUNT,  MAIN_STAT_OK,      MAIN_STAT_NOK,
                          MAIN_STAT_CP,    MAIN_STAT_CPK,    MAIN_STAT_RESET,   MAIN_STAT_MIN,
                          MAIN_STAT_MAX,   MAIN_STAT_MEAN,   MAIN_STAT_SD,      MAIN_STAT_MIN_MM,
                          MAIN_STAT_MAX_MM, MAIN_STAT_MEAN_MM, MAIN_STAT_SD_MM, MAIN_STAT_PX_ROW,
                          MAIN_STAT_MM_ROW};

class Strip : public Scenario {
 protected:
  std::uint64_t Count() const { return static_cast<std::uint64_t>(Number(Session().pPA, MAIN_STAT_COUNT)); }
  void ExpectStrip(bool visible) const {
    for (int control : kStrip) EXPECT_EQ(Visible(Session().pPA, control), visible) << control;
  }
};

// The last n samples of the roll-graph history, as the statistics see them.
MeasurementStatistics FromHistory(std::size_t n) {
  MeasurementStatistics s{};
  for (std::size_t k = 100 - n; k < 100; ++k) {
    const double upper = Displays().arrayNORM[6 * k], lower = Displays().arrayNORM[6 * k + 1],
                 m = Displays().arrayNORM[6 * k + 3];
    AddMeasurement(s, m, m >= lower && m <= upper);
  }
  return s;
}

TEST_F(Strip, CountsExactlyTheFramesOfThisRun) {
  // A shadow 400 pixels wide sweeping once a second: its right edge (the
  // measured value) crosses the band around the set point 2048.
  config.motion = qxsim::Motion::sweep(1500, 2300, 1.0, 400);
  Boot();
  At(1.0, "press main 4");
  At(2.6, "press main 3");
  RunUntil(3.0);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  // The strip after RUN shows every frame of it.
  const std::uint64_t n = Count();
  EXPECT_EQ(n, Displays().runStatistics.count);
  ASSERT_GT(n, 10u);
  ASSERT_LT(n, 100u);  // all of them still in the roll graph's window
  const MeasurementStatistics e = FromHistory(n);
  EXPECT_EQ(Displays().runStatistics.minimum, e.minimum);
  EXPECT_EQ(Displays().runStatistics.maximum, e.maximum);
  EXPECT_NEAR(Displays().runStatistics.mean, e.mean, 1e-9);
  EXPECT_NEAR(StandardDeviation(Displays().runStatistics), StandardDeviation(e), 1e-9);
  EXPECT_EQ(Number(Session().pPA, MAIN_STAT_OK), static_cast<double>(e.okCount));
  EXPECT_EQ(Number(Session().pPA, MAIN_STAT_NOK), static_cast<double>(e.nokCount));
  EXPECT_GT(e.okCount, 0u);
  EXPECT_GT(e.nokCount, 0u);
  // The texts the operator reads, pixels and mm (the sensor's calibration line).
  const CalibrationLine line = LineFromRecord(Sensor().parameter.um_Slope, Sensor().parameter.um_Offset);
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_MIN), FormatFixed(e.minimum, 0));
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_MEAN), FormatFixed(e.mean, 2));
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_SD), FormatFixed(StandardDeviation(e), 2));
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_MAX_MM), FormatFixed(PositionMillimetres(line, e.maximum), 3));
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_SD_MM), FormatFixed(SpreadMillimetres(line, StandardDeviation(e)), 4));
  const double lower = Displays().arrayNORM[6 * 99 + 1], upper = Displays().arrayNORM[6 * 99];
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_CPK), FormatFixed(Capability(e, lower, upper).cpk, 2));
}

// While RUN runs the strip follows at screen pace, never more than a
// screen refresh behind.
TEST_F(Strip, FollowsAtScreenPaceWhileRunning) {
  Boot();
  At(1.0, "press main 4");
  for (double t = 1.5; t < 2.5; t += 0.1)
    AtTime(t, [this] {
      EXPECT_LE(Count(), Displays().runStatistics.count);
      EXPECT_GE(Count() + 5, Displays().runStatistics.count);  // 30 ms: a frame or two at 19200 baud
    });
  At(2.5, "press main 3");
  RunUntil(3.0);
}

// The same value on every frame: no spread, so no capability to show.
TEST_F(Strip, NoSpreadShowsADashForCpAndCpk) {
  withSensor = false;
  Boot();
  ResetRunStatistics();
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_MEAN), "-");
  Sensor().Mvalue = 2048;
  for (int i = 0; i < 20; ++i) {
    AddRunStatistics();
    ShowRunStatistics();
  }
  EXPECT_EQ(Count(), 20u);
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_MEAN), "2048.00");
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_SD), "0.00");
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_CP), "-");
  EXPECT_EQ(Text(Session().pPA, MAIN_STAT_CPK), "-");
}

TEST_F(Strip, ResetButtonResetAndANewRunStartAfresh) {
  Boot();
  At(1.0, "set para1 \"ANALOG-OUT ring\" 1");  // shows RESET
  At(1.1, "press main 4");
  std::uint64_t before = 0;
  AtTime(2.0, [&] { before = Count(); });
  At(2.0, "press main \"statistics reset\"");
  AtTime(2.06, [&] {
    EXPECT_GT(before, 10u);
    EXPECT_LE(Count(), 1u);
    EXPECT_EQ(Text(Session().pPA, MAIN_STAT_MEAN), Count() ? Text(Session().pPA, MAIN_STAT_MIN) + ".00" : "-");
  });
  AtTime(2.5, [&] { before = Count(); });
  At(2.5, "press main \"RESET button\"");
  AtTime(2.56, [&] {
    EXPECT_GT(before, 10u);
    EXPECT_LE(Count(), 1u);
  });
  AtTime(3.0, [&] {
    EXPECT_EQ(Session().stop_flag, 0);  // RUN went on after RESET
    EXPECT_GT(Count(), 5u);
    before = Count();
  });
  At(3.0, "press main 3");
  At(3.5, "press main 4");
  AtTime(3.56, [&] { EXPECT_LE(Count(), 1u); });
  At(4.0, "press main 3");
  RunUntil(4.5);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

TEST_F(Strip, ShownWithTheRollGraphHiddenInVideo) {
  Boot();
  ExpectStrip(false);
  At(1.0, "press main 4");
  AtTime(1.5, [this] { ExpectStrip(true); });
  At(2.0, "press main 3");
  AtTime(2.3, [this] { ExpectStrip(true); });  // stays with the roll graph after STOP
  At(2.5, "press main 5");
  AtTime(3.5, [this] {
    ExpectStrip(false);
    EXPECT_TRUE(Visible(Session().pPA, MAIN_EXPORT));
  });
  At(4.0, "press main 3");
  RunUntil(5.0);
}

// As an operator looks at the panel: in RUN and in VIDEO, with the analog
// output's row shown, every shown control lies inside the main panel and
// none covers another (frames and the header strip lie behind others on
// purpose).
TEST_F(Strip, NothingShownOverlapsInRunOrVideo) {
  Boot();
  auto check = [this](const char* mode) {
    struct Box {
      int control, top, left, height, width;
    };
    std::vector<Box> boxes;
    for (int control : qx::ui::controlsOf(Session().pPA)) {
      const std::string kind = qx::ui::controlKind(Session().pPA, control);
      if (!Visible(Session().pPA, control) || kind == "decoration") continue;
      Box b{control, 0, 0, 0, 0};
      GetCtrlBoundingRect(Session().pPA, control, &b.top, &b.left, &b.height, &b.width);
      EXPECT_GE(b.left, 0) << mode << " " << qx::ui::accessibleName(Session().pPA, control);
      EXPECT_LE(b.left + b.width, 780) << mode << " " << qx::ui::accessibleName(Session().pPA, control);
      EXPECT_LE(b.top + b.height, 548) << mode << " " << qx::ui::accessibleName(Session().pPA, control);
      boxes.push_back(b);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                           a.top + a.height <= b.top || b.top + b.height <= a.top;
        EXPECT_TRUE(apart) << mode << ": " << qx::ui::accessibleName(Session().pPA, a.control) << " and "
                           << qx::ui::accessibleName(Session().pPA, b.control);
      }
  };
  At(1.0, "set para1 \"ANALOG-OUT ring\" 1");  // the analog output's row shown too
  At(1.2, "press main 4");
  AtTime(1.5, [&] { check("RUN"); });
  At(2.0, "press main 3");
  At(2.5, "press main 5");
  AtTime(3.5, [&] { check("VIDEO"); });
  At(4.0, "press main 3");
  RunUntil(5.0);
}

}  // namespace

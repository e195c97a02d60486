// The calibration procedure from STEP 1 to DISCARD: the enabling of the
// panel's controls, the points, the fit, the words written to the sensor
// and what the panel shows of its reply.
#include <cmath>
#include <cstdint>
#include <ostream>

#include "calib/calibration.h"
#include "calib/calibration_state.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "params/parameter_panels.h"
#include "shell/session_state.h"
#include "sim/core/params.h"
#include "tests/calib/calibration_fixture.h"

namespace {

using qxsim::Store;

TEST_F(Calibration, WholeProcedureFollowsTheEnablingTable) {
  Boot();
  const int evalMode = Sensor().parameter.Eval_Mode;
  ASSERT_NE(evalMode, 2);
  TakeTwoPointsAndFit(2.2, 241, 7960, 662, 21960);
  AtTime(3.2, [&] {  // STEP 1 checked: calibration mode, RUN running
    EXPECT_EQ(CalibFrames(1).size(), 1u);
    EXPECT_TRUE(sensor().calibrating());
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_FALSE(CalibDimmed(CALIB_ACCEPT1));
    EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT2));
    EXPECT_FALSE(CalibDimmed(CALIB_STEP1));
    EXPECT_FALSE(CalibDimmed(CALIB_STEP2));
    EXPECT_EQ(EvalRing(), 2);
    EXPECT_EQ(Sensor().parameter.Eval_Mode, evalMode) << "the record keeps its mode";
    EXPECT_EQ(Calib().oldemode, evalMode);
    EXPECT_EQ(Number(Session().pCalib, CALIB_LIVE1), Sensor().Mvalue) << "live value 1";
    EXPECT_NEAR(Sensor().Mvalue, 4096 / 5, 24) << "the sensor measures the object's width";
  });
  AtTime(4.0, [&] {  // ACCEPT 1: RUN stopped, point 1 taken
    EXPECT_EQ(Session().stop_flag, 1);
    EXPECT_EQ(Calib().pixel[0], 241.0);
    EXPECT_EQ(Calib().umeter[0], 7960.0);
    EXPECT_EQ(Calib().flagstep1, 1);
    EXPECT_TRUE(CalibDimmed(CALIB_STEP1));
    EXPECT_FALSE(Checked(CALIB_STEP1));
    EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT1));
    EXPECT_TRUE(CalibDimmed(CALIB_FIT)) << "one object is not enough";
    for (const auto& f : Frames(8)) EXPECT_LT(f.time, 3.7 + 0.05) << "no request after the left click";
  });
  AtTime(5.2, [&] {  // STEP 2 checked: calibration mode again, RUN again
    EXPECT_EQ(CalibFrames(1).size(), 2u);
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_FALSE(CalibDimmed(CALIB_ACCEPT2));
    EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT1));
    EXPECT_FALSE(CalibDimmed(CALIB_STEP1)) << "the activation enables both boxes";
    EXPECT_EQ(Number(Session().pCalib, CALIB_LIVE2), Sensor().Mvalue);
  });
  AtTime(6.5, [&] {  // ACCEPT 2: FIT usable
    EXPECT_EQ(Calib().pixel[1], 662.0);
    EXPECT_EQ(Calib().umeter[1], 21960.0);
    EXPECT_FALSE(CalibDimmed(CALIB_FIT));
    EXPECT_TRUE(CalibDimmed(CALIB_STEP2));
    EXPECT_TRUE(CalibDimmed(CALIB_SAVE));
  });
  AtTime(7.0, [&] {  // FIT
    EXPECT_NEAR(Calib().slopeval, 14000.0 / 421.0, 1e-9);
    EXPECT_NEAR(Calib().interval, 7960.0 - 241.0 * 14000.0 / 421.0, 1e-9);
    EXPECT_NEAR(Calib().interval, -54.25, 0.01);
    EXPECT_EQ(Number(Session().pCalib, CALIB_FITSLOPE), Calib().slopeval);
    EXPECT_EQ(Number(Session().pCalib, CALIB_FITOFFSET), Calib().interval);
    EXPECT_TRUE(CalibDimmed(CALIB_FIT));
    EXPECT_FALSE(CalibDimmed(CALIB_SAVE));
    EXPECT_TRUE(CalibFrames(2).empty());
  });
  Press(7.2, "SAVE button");
  AtTime(7.8, [&] {
    ASSERT_EQ(CalibFrames(2).size(), 1u);
    EXPECT_EQ(Status(), "New Calibration values in activated in RAM!");
    EXPECT_EQ(Number(Session().pCalib, CALIB_SLOPE), 33.25390625);
    EXPECT_EQ(Number(Session().pCalib, CALIB_OFFSET), -55.0);
    EXPECT_EQ(EvalRing(), evalMode);
    EXPECT_EQ(Sensor().parameter.Eval_Mode, evalMode);
    for (int control : {CALIB_ACCEPT1, CALIB_ACCEPT2, CALIB_STEP1, CALIB_STEP2, CALIB_FIT, CALIB_SAVE})
      EXPECT_TRUE(CalibDimmed(control)) << control;
    EXPECT_FALSE(Checked(CALIB_STEP1));
    EXPECT_FALSE(Checked(CALIB_STEP2));
    EXPECT_EQ(Calib().flagstep1, 0);
    EXPECT_EQ(Calib().flagstep2, 0);
    EXPECT_TRUE(sensor().calibrating()) << "only DISCARD ends calibration mode";
  });
  Press(8.0, "DISCARD button");
  RunUntil(9.0);
  EXPECT_EQ(Status(), "Calibration stopped successfully!");
  EXPECT_FALSE(sensor().calibrating());
  EXPECT_EQ(CalibFrames(0).size(), 1u);
  EXPECT_EQ(EvalRing(), evalMode);
  ExpectResetAfterDiscard();
  EXPECT_EQ(Calib().calib_flag, 0);
  EXPECT_EQ(Calib().pixel[0], 241.0) << "the points stay";
  EXPECT_EQ(Number(Session().pCalib, CALIB_SLOPE), 33.25390625) << "the sensor keeps the new line";
}

// SAVE: slope word = slope x 1024, offset word = offset + 32767, both cut
// toward zero, a negative result sent in two's complement; the fields show
// what the sensor reports back, the offset word taken as unsigned.
struct SaveCase {
  const char* name;
  std::uint16_t pixels1;
  int size1;
  std::uint16_t pixels2;
  int size2;
  std::uint32_t slopeWord;
  std::uint32_t offsetWord;
  double slopeField;
  double offsetField;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class CalibrationSave : public Calibration, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CalibrationSave, WritesTheWordsAndShowsTheSensorsReply) {
  const SaveCase& c = GetParam();
  Boot();
  TakeTwoPointsAndFit(2.0, c.pixels1, c.size1, c.pixels2, c.size2);
  Press(7.0, "SAVE button");
  RunUntil(8.0);
  ASSERT_EQ(CalibFrames(2).size(), 1u);
  const auto payload = CalibFrames(2)[0].payload;
  EXPECT_EQ(payload[0], c.slopeWord & 0xFFFF);
  EXPECT_EQ(payload[1], c.slopeWord >> 16);
  EXPECT_EQ(payload[2], c.offsetWord & 0xFFFF);
  EXPECT_EQ(payload[3], c.offsetWord >> 16);
  for (std::size_t w = 4; w < payload.size(); ++w) EXPECT_EQ(payload[w], 0) << w;
  const auto& ram = sensor().memory().para(Store::Ram, 1);
  EXPECT_EQ(qxsim::slopeOf(ram), c.slopeWord);
  EXPECT_EQ(qxsim::offsetOf(ram), c.offsetWord);
  EXPECT_EQ(Sensor().parameter.um_Slope, c.slopeWord);
  EXPECT_EQ(Sensor().parameter.um_Offset, c.offsetWord);
  EXPECT_EQ(Number(Session().pCalib, CALIB_SLOPE), c.slopeField);
  EXPECT_EQ(Number(Session().pCalib, CALIB_OFFSET), c.offsetField);
  EXPECT_EQ(qxsim::slopeOf(sensor().memory().para(Store::Eeprom, 1)),
            qxsim::slopeOf(qxsim::factoryPara1(sensor().config().model, 1)))
      << "RAM only";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CalibrationSave,
    ::testing::Values(
        // 14000/421 um per pixel, offset -54.25 um.
        SaveCase{"example", 241, 7960, 662, 21960, 34052, 32712, 33.25390625, -55.0},
        // 50 um per pixel, offset -40000 um: 32767 - 40000 = -7233.
        SaveCase{"offset_below_minus_32767", 1000, 10000, 2000, 60000, 51200, 0xFFFFE3BF, 50.0,
                 4294927296.0}),
    [](const auto& info) { return std::string(info.param.name); });

// With the demo's two objects in turn, each point is the width the sensor
// measured last before the ACCEPT click, as the live display showed it.
TEST_F(Calibration, PointsAreTheMeasuredValuesTheLiveDisplaysShowed) {
  config.motion = qxsim::swapMotion(config.model);
  Boot();
  double live1 = 0, live2 = 0;
  Press(2.5, "STEP 1 box");
  Press(4.0, "ACCEPT 1 button");
  AtTime(4.1, [&] { live1 = Number(Session().pCalib, CALIB_LIVE1); });
  Press(7.5, "STEP 2 box");  // the second object comes in at 6 s
  Press(9.0, "ACCEPT 2 button");
  AtTime(9.1, [&] { live2 = Number(Session().pCalib, CALIB_LIVE2); });
  Press(9.5, "FIT button");
  Press(10.0, "SAVE button");
  RunUntil(11.0);
  EXPECT_EQ(Calib().pixel[0], live1);
  EXPECT_EQ(Calib().pixel[1], live2);
  EXPECT_NEAR(Calib().pixel[0], 4096 / 5, 24);
  EXPECT_NEAR(Calib().pixel[1], 4096 / 3, 24);
  EXPECT_EQ(Calib().umeter[0], 7960.0) << "the sizes the panel starts with";
  EXPECT_EQ(Calib().umeter[1], 21960.0);
  EXPECT_EQ(Status(), "New Calibration values in activated in RAM!");
  EXPECT_EQ(qxsim::slopeOf(sensor().memory().para(Store::Ram, 1)), SlopeWordFromField(Calib().slopeval));
  EXPECT_EQ(qxsim::offsetOf(sensor().memory().para(Store::Ram, 1)), OffsetWordFromField(Calib().interval));
}

// STEP 2 checked while step 1's loop runs: the activation runs inside the
// loop, which goes on with live values instead of ending by time-out.
TEST_F(Calibration, SecondStepDuringTheFirstKeepsTheLoopRunning) {
  Boot();
  Press(2.0, "STEP 1 box");
  Press(3.0, "STEP 2 box");
  AtTime(5.5, [&] {
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_EQ(CalibFrames(1).size(), 2u);
    EXPECT_FALSE(Checked(CALIB_STEP1));
    EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT1));
    EXPECT_FALSE(CalibDimmed(CALIB_ACCEPT2));
    std::size_t after = 0;
    for (const auto& f : Frames(8)) after += f.time > CalibFrames(1)[1].time;
    EXPECT_GT(after, 20u) << "RUN asks on after the second activation";
    EXPECT_EQ(Number(Session().pCalib, CALIB_LIVE2), Sensor().Mvalue);
  });
  Accept(6.0, 2, 500);
  RunUntil(7.0);
  EXPECT_EQ(Calib().pixel[1], 500.0);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_NE(Status(), "Timeout RS232 Line!");
}

// Unchecking a box dims both ACCEPT buttons and sends nothing: the sensor
// stays in calibration mode.  Checking a box again activates again.
TEST_F(Calibration, UncheckingABoxDimsBothAcceptButtons) {
  Boot();
  Press(2.0, "STEP 1 box");
  Press(3.0, "STEP 1 box");
  AtTime(3.5, [&] {
    EXPECT_FALSE(Checked(CALIB_STEP1));
    EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT1));
    EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT2));
    EXPECT_EQ(CalibFrames(1).size(), 1u);
    EXPECT_TRUE(Frames(12).size() == 1u) << "no command for the unchecking";
    EXPECT_TRUE(sensor().calibrating());
    EXPECT_EQ(Session().stop_flag, 1) << "the left click ended the loop";
  });
  Press(4.0, "STEP 1 box");
  AtTime(4.5, [&] {
    EXPECT_EQ(CalibFrames(1).size(), 2u);
    EXPECT_FALSE(CalibDimmed(CALIB_ACCEPT1));
    EXPECT_EQ(Session().stop_flag, 0);
  });
  Press(5.0, "DISCARD button");
  RunUntil(6.0);
  EXPECT_FALSE(sensor().calibrating());
}

// Two objects with the same measured value give no line: FIT says so,
// SAVE stays dimmed, and taking one object again leads to a line.
TEST_F(Calibration, SamePointsGiveNoLineUntilAStepIsRepeated) {
  Boot();
  TakeTwoPointsAndFit(2.0, 500, 7960, 500, 21960);
  AtTime(7.0, [&] {
    EXPECT_EQ(Status(), "Same pixel value for both objects - repeat STEP 1 or STEP 2!");
    EXPECT_TRUE(CalibDimmed(CALIB_SAVE));
    EXPECT_TRUE(CalibDimmed(CALIB_FIT));
    EXPECT_FALSE(CalibDimmed(CALIB_STEP1));
    EXPECT_FALSE(CalibDimmed(CALIB_STEP2));
    EXPECT_EQ(Number(Session().pCalib, CALIB_FITSLOPE), 0.0);
    EXPECT_EQ(Number(Session().pCalib, CALIB_FITOFFSET), 0.0);
    EXPECT_TRUE(std::isfinite(Calib().slopeval));
    EXPECT_TRUE(std::isfinite(Calib().interval));
  });
  Press(7.5, "STEP 2 box");
  Accept(8.5, 2, 800);
  AtTime(9.0, [&] { EXPECT_FALSE(CalibDimmed(CALIB_FIT)); });
  Press(9.5, "FIT button");
  RunUntil(10.0);
  EXPECT_NEAR(Calib().slopeval, (21960.0 - 7960.0) / 300.0, 1e-9);
  EXPECT_FALSE(CalibDimmed(CALIB_SAVE));
  EXPECT_TRUE(CalibFrames(2).empty());
}

}  // namespace

// The calibration with a sensor that does not answer command 12, and
// DISCARD at any point: the panel is always left usable.
#include <cstdint>
#include <ostream>

#include "calib/calibration.h"
#include "calib/calibration_state.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "sim/core/params.h"
#include "tests/calib/calibration_fixture.h"

namespace {

using qxsim::Store;

qxsim::Fault SilentAtCalibration() { return qxsim::makeFault(qxsim::FaultKind::NoAnswer, 12); }

// Factory calibration of the QX-25: 6.25 um per pixel, no offset.
void ExpectSensorFieldsUntouched() {
  double slope = 0, offset = 0;
  GetCtrlVal(Session().pCalib, CALIB_SLOPE, &slope);
  GetCtrlVal(Session().pCalib, CALIB_OFFSET, &offset);
  EXPECT_EQ(slope, 6.25);
  EXPECT_EQ(offset, 0.0);
}

TEST_F(Calibration, SilentActivationStartsNoLoop) {
  Boot();
  const int evalMode = Sensor().parameter.Eval_Mode;
  sensor().setFault(SilentAtCalibration());
  Press(2.0, "STEP 1 box");
  AtTime(3.0, [&] { EXPECT_EQ(Status(), "Starting calibration..."); });
  RunUntil(4.0);
  EXPECT_EQ(Status(), "Timeout-RS-232...");
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_TRUE(Frames(8).empty()) << "no RUN loop";
  EXPECT_EQ(EvalRing(), evalMode);
  ExpectSensorFieldsUntouched();
  // Nothing to accept without a live value; one click tries again.
  EXPECT_FALSE(Checked(CALIB_STEP1));
  EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT1));
  EXPECT_TRUE(CalibDimmed(CALIB_ACCEPT2));
  sensor().clearFaults();
  Press(5.0, "STEP 1 box");
  AtTime(5.8, [&] {
    EXPECT_EQ(CalibFrames(1).size(), 2u);
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_EQ(EvalRing(), 2);
  });
  Accept(6.0, 1, 300);
  RunUntil(7.0);
  EXPECT_EQ(Calib().pixel[0], 300.0);
}

TEST_F(Calibration, SilentSaveKeepsThePointsForAnotherTry) {
  Boot();
  TakeTwoPointsAndFit(2.0, 241, 7960, 662, 21960);
  AtTime(6.9, [&] { sensor().setFault(SilentAtCalibration()); });
  Press(7.0, "SAVE button");
  RunUntil(9.0);
  EXPECT_EQ(Status(), "Timeout-RS-232...");
  EXPECT_TRUE(CalibDimmed(CALIB_SAVE));
  EXPECT_TRUE(CalibDimmed(CALIB_FIT));
  EXPECT_EQ(Calib().flagstep1, 1);
  EXPECT_EQ(Calib().flagstep2, 1);
  EXPECT_EQ(EvalRing(), 2) << "calibration mode goes on";
  ExpectSensorFieldsUntouched();
  EXPECT_EQ(qxsim::slopeOf(sensor().memory().para(Store::Ram, 1)), 6400u);
  // STEP 1 is usable (the second activation enabled it): take object 1
  // again, then FIT and SAVE.
  sensor().clearFaults();
  Press(9.0, "STEP 1 box");
  Accept(10.0, 1, 241);
  AtTime(10.5, [&] { EXPECT_FALSE(CalibDimmed(CALIB_FIT)); });
  Press(11.0, "FIT button");
  AtTime(11.5, [&] { EXPECT_FALSE(CalibDimmed(CALIB_SAVE)); });
  Press(12.0, "SAVE button");
  RunUntil(13.0);
  EXPECT_EQ(Status(), "New Calibration values in activated in RAM!");
  EXPECT_EQ(Number(Session().pCalib, CALIB_SLOPE), 33.25390625);
}

// DISCARD while step 1's loop runs: the loop ends, the panel is reset and
// parameter set I shown whether or not the sensor answers; the status field
// keeps DISCARD's result, not the loop's end.
struct DiscardCase {
  const char* name;
  bool answered;
  const char* status;
};

void PrintTo(const DiscardCase& c, std::ostream* out) { *out << c.name; }

class CalibrationDiscard : public Calibration, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(CalibrationDiscard, ResetsThePanelAndShowsParameterSetI) {
  const DiscardCase& c = GetParam();
  Boot();
  const int evalMode = Sensor().parameter.Eval_Mode;
    Press(2.5, "STEP 1 box");
  AtTime(3.5, [&] {
    EXPECT_EQ(Session().stop_flag, 0);
    if (!c.answered) sensor().setFault(SilentAtCalibration());
  });
  Press(4.0, "DISCARD button");
  RunUntil(7.0);
  EXPECT_EQ(Status(), c.status);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(CalibFrames(0).size(), 1u);
  EXPECT_EQ(sensor().calibrating(), !c.answered);
  // Restored only when the sensor confirmed the end of calibration mode.
  EXPECT_EQ(EvalRing(), c.answered ? evalMode : 2);
  EXPECT_EQ(Sensor().parameter.Eval_Mode, evalMode);
  ExpectResetAfterDiscard();
  EXPECT_EQ(Calib().calib_flag, 0);
  EXPECT_EQ(Calib().flagstep1, 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CalibrationDiscard,
                         ::testing::Values(DiscardCase{"answered", true, "Calibration stopped successfully!"},
                                           DiscardCase{"unanswered", false, "Timeout-RS-232..."}),
                         [](const auto& info) { return std::string(info.param.name); });

// DISCARD with no calibration started gives back no evaluation mode: there
// is none saved, and the operator's own must stay.
TEST_F(Calibration, DiscardWithoutActivationKeepsTheEvaluationMode) {
  Boot();
  const int evalMode = Sensor().parameter.Eval_Mode;
  ASSERT_NE(evalMode, 0);
  Press(2.0, "DISCARD button");
  RunUntil(3.0);
  EXPECT_EQ(Status(), "Calibration stopped successfully!");
  EXPECT_EQ(Sensor().parameter.Eval_Mode, evalMode);
  EXPECT_EQ(EvalRing(), evalMode);
}

}  // namespace

// DISCARD lands at any point of RUN's request and reply: the reply on its
// way is let in first, so the sensor's answer to command 12 is read whole
// and no frame's tail is taken for the sensor's calibration.
class CalibrationDiscardPhase : public Calibration, public ::testing::WithParamInterface<int> {};

TEST_P(CalibrationDiscardPhase, ReadsTheAnswerWhereverRunIs) {
  Boot();
  Press(2.0, "STEP 1 box");
  Press(3.0 + GetParam() * 0.004, "DISCARD button");
  RunUntil(5.0);
  EXPECT_EQ(Status(), "Calibration stopped successfully!");
  EXPECT_FALSE(sensor().calibrating());
  EXPECT_EQ(Sensor().parameter.um_Slope, 6400u);
  EXPECT_EQ(Sensor().parameter.um_Offset, 32767u);
}

// One RUN cycle (two 36-byte frames at 19200 baud) is about 40 ms.
INSTANTIATE_TEST_SUITE_P(AcrossARunCycle, CalibrationDiscardPhase, ::testing::Range(0, 12));

// A sensor that answered SEND only after its time-out: that late reply comes
// in while DISCARD waits, and its words are no calibration.
TEST_F(Calibration, LateReplyToAnotherCommandIsNotTheCalibration) {
  Boot();
  sensor().setFault(*qxsim::parseFault("late=1.7@1"));
  At(2.0, "press main 6");  // SEND to RAM: both writes time out, their replies come late
  Press(5.3, "DISCARD button");
  RunUntil(8.0);
  EXPECT_EQ(Status(), "Calibration stopped successfully!");
  EXPECT_EQ(Sensor().parameter.um_Slope, 6400u);
  EXPECT_EQ(Sensor().parameter.um_Offset, 32767u);
  EXPECT_EQ(Number(Session().pCalib, CALIB_SLOPE), 6.25);
}

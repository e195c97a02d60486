// Scenario fixture for the calibration panel: the operator's steps as
// timeline actions, and what the panel shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com232/measured_values.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

class Calibration : public Scenario {
 protected:
  // Start-up, then the operator shows the calibration panel at 1 s; the
  // test's timeline begins at 2 s.
  void Boot() {
    Scenario::Boot();
    At(1.0, "press main 14");
    RunUntil(kTimelineStart);
  }
  static constexpr double kTimelineStart = 2.0;

  void Press(double t, const std::string& control) { At(t, "press calib \"" + control + "\""); }

  void SetSize(double t, int object, int um) {
    At(t, "set calib \"object-" + std::to_string(object) + " size field\" " + std::to_string(um));
  }

  // ACCEPT `object` at t, the RUN loop having shown `pixels` last.  The
  // value goes in between the press's left click, which ends the loop, and
  // its commit, so the test chooses the measured value exactly.
  void Accept(double t, int object, std::uint16_t pixels) {
    Press(t, "ACCEPT " + std::to_string(object) + " button");
    AtTime(t + 0.01, [pixels] { Sensor().Mvalue = pixels; });
  }

  // Sizes at t, STEP 1 at t + 0.5, ACCEPT 1 at t + 1.5, STEP 2 at t + 2.5,
  // ACCEPT 2 at t + 3.5, FIT at t + 4.5.
  void TakeTwoPointsAndFit(double t, std::uint16_t pixels1, int size1, std::uint16_t pixels2,
                           int size2) {
    SetSize(t, 1, size1);
    SetSize(t, 2, size2);
    Press(t + 0.5, "STEP 1 box");
    Accept(t + 1.5, 1, pixels1);
    Press(t + 2.5, "STEP 2 box");
    Accept(t + 3.5, 2, pixels2);
    Press(t + 4.5, "FIT button");
  }

  bool CalibDimmed(int control) const { return Dimmed(Session().pCalib, control); }
  static bool Shown(int panel) {
    int visible = 0;
    GetPanelAttribute(panel, ATTR_VISIBLE, &visible);
    return visible != 0;
  }
  bool Checked(int box) const { return Number(Session().pCalib, box) != 0; }
  int EvalRing() const { return static_cast<int>(Number(Session().pPara1, PARA1_EVALMODE)); }

  // What DISCARD leaves, whatever the sensor answered: the panel ready for a
  // new calibration, parameter set I in front.
  void ExpectResetAfterDiscard() const {
    EXPECT_TRUE(Shown(Session().pPara1));
    EXPECT_FALSE(Shown(Session().pCalib));
    EXPECT_EQ(Number(Session().pPA, MAIN_TOGG_PARA1), 1);
    EXPECT_EQ(Number(Session().pPA, MAIN_TOGG_CALIB), 0);
    for (int box : {CALIB_STEP1, CALIB_STEP2}) {
      EXPECT_FALSE(Checked(box)) << box;
      EXPECT_FALSE(CalibDimmed(box)) << box;
    }
    for (int control : {CALIB_ACCEPT1, CALIB_ACCEPT2, CALIB_FIT, CALIB_SAVE})
      EXPECT_TRUE(CalibDimmed(control)) << control;
    EXPECT_EQ(Number(Session().pCalib, CALIB_FITSLOPE), 0.0);
    EXPECT_EQ(Number(Session().pCalib, CALIB_FITOFFSET), 0.0);
  }

  // Command-12 frames the sensor received with an argument.
  std::vector<qxsim::ReceivedFrame> CalibFrames(int argument) const {
    std::vector<qxsim::ReceivedFrame> out;
    for (const auto& f : Frames(12))
      if (f.argument == argument) out.push_back(f);
    return out;
  }
};

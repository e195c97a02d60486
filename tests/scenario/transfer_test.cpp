// GET and SEND with the sensor, the target switches and the panel sweeps.
#include "com232/frames.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "params/parameter_panels.h"
#include "params/transfer.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/scenario/scenario.h"

namespace {

using qxsim::Store;

// The value 777 is set on parameter set II and 33 on set I, with the EEPROM target, before SEND.
// Two write frames (command 3) must follow, for sets 0 and 1 in that order, carrying both values.
// They must be at least 0.1 s apart, and 777 must end up in the sensor's EEPROM.
TEST_F(Scenario, SendToEepromWritesThePanelValues) {
  Boot();
  At(1.0, "press main 13");                      // parameter set II panel
  At(1.2, "set para2 \"HARDWARE OPERATION-MODE ring\" 0");  // tolerance fields usable
  At(1.4, "press main 9");                       // EEPROM switch
  At(1.6, "set para2 \"TEACH-VALUE field\" 777");
  At(1.8, "press main 11");                      // parameter set I panel
  At(2.0, "set para1 \"TOLERANCE-HIGH field\" 33");
  At(3.0, "press main 6");                       // SEND
  RunUntil(5.0);
  auto writes = Frames(3);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].argument, 0);
  EXPECT_EQ(writes[1].argument, 1);
  // Payload positions 6 and 7 are where the teach value and the high tolerance must appear for set
  // 0.
  EXPECT_EQ(writes[0].payload[6], 777);
  EXPECT_EQ(writes[0].payload[7], 33);
  // The second write must not follow the first within 0.1 s.
  EXPECT_GE(writes[1].time - writes[0].time, 0.1);
  EXPECT_EQ(sensor().memory().para(Store::Eeprom, 0)[6], 777);
  EXPECT_EQ(Status(), "Transmission successful - Line Ok!");
  EXPECT_EQ(Session().target, EEPROM);
}

// SEND at 2.0 falls inside a RUN started at 1.0. RUN must still be going at 4.0, and it must
// produce more than 20 command-8 frames after the last command-1 frame.
TEST_F(Scenario, SendDuringRunKeepsRunGoing) {
  Boot();
  At(1.0, "press main 4");
  At(2.0, "press main 6");
  // The replies to the writes are no measured values: the set point stays.
  AtTime(2.5, [this] { EXPECT_EQ(Sensor().parameter.Teach_Value, sensor().memory().para(Store::Ram, 0)[6]); });
  AtTime(4.0, [] { EXPECT_EQ(Session().stop_flag, 0); });
  At(4.5, "press main 3");
  RunUntil(5.0);
  EXPECT_EQ(Frames(1).size(), 2u);
  double sent = Frames(1).back().time;
  std::size_t after = 0;
  // This counts command-8 frames strictly after the last command-1 frame, that is, measuring that
  // went on after SEND.
  for (const auto& f : Frames(8)) after += f.time > sent;
  EXPECT_GT(after, 20u);
}

// After a SEND without RUN, the reply flag is expected to stay at 1.
TEST_F(Scenario, SendWhileIdleLeavesTheReplyFlag) {
  Boot();
  At(1.0, "press main 6");
  RunUntil(2.0);
  EXPECT_EQ(Session().rx_flag, 1);
}

TEST_F(Scenario, GetStopsRunFirst) {
  Boot();
  At(1.0, "press main 4");
  // GET is dimmed while RUN runs; its callback still ends the loop with the
  // left click before the commit reads the sets.
  AtTime(2.0, [this] {
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_GET));
    CC_BTNGet(Session().pPA, MAIN_GET, EVENT_LEFT_CLICK, nullptr, 0, 0);
  });
  // The commit comes 0.1 s after the left click, once the loop has ended, and reads the sets.
  AtTime(2.1, [] { CC_BTNGet(Session().pPA, MAIN_GET, EVENT_COMMIT, nullptr, 0, 0); });
  RunUntil(4.0);
  EXPECT_EQ(Session().stop_flag, 1);
  ASSERT_EQ(Frames(2).size(), 4u);  // two at start-up, two for GET
  double get = Frames(2)[2].time;
  // Every command-8 frame must come before the third command-2 frame, the first one GET sent.
  for (const auto& f : Frames(8)) EXPECT_LT(f.time, get);
  // The dummy frame of the left click came between.
  EXPECT_FALSE(Frames(0).empty());
  EXPECT_EQ(Status(), "Parameter-frame received! - Line Ok!");
}

// The sensor's RAM is set to out-of-range values after Boot, so only GET can bring them in. The
// expected results are: Power 1001 becomes 500, Eval-Mode 5 becomes 4, Eval-End 0 becomes 256, and
// Filter-Type 65 becomes 2, both on the panels and in the program's record.
TEST_F(Scenario, GetAppliesTheRangeRules) {
  Boot();
  auto& ram0 = sensor().memory().para(Store::Ram, 0);
  ram0[0] = 1001;  // Power
  ram0[3] = 5;     // Eval-Mode
  ram0[5] = 0;     // Eval-End
  sensor().memory().para(Store::Ram, 1)[4] = 65;  // Filter-Type
  At(1.0, "press main 7");
  RunUntil(2.0);
  EXPECT_EQ(Number(Session().pPara2, PARA2_POWER), 500);
  EXPECT_EQ(Sensor().parameter.Power, 500);
  EXPECT_EQ(Number(Session().pPara1, PARA1_EVALMODE), 4);
  EXPECT_EQ(Number(Session().pPA, MAIN_EEND), 256);
  EXPECT_EQ(Sensor().parameter.Eval_End, 256);
  EXPECT_EQ(Number(Session().pPara2, PARA2_FILTER), 2);
}

TEST_F(Scenario, GetInAutoModeReadsTheThresholdOnceAfterPara1) {
  Boot();
  sensor().memory().para(Store::Ram, 0)[14] = 1;  // Video-Thd-Mode AUTO
  // Frames from start-up are cleared, so the list below holds only what GET sent.
  sensor().clearFrames();
  At(1.0, "press main 7");
  RunUntil(2.0);
  std::vector<int> commands;
  for (const auto& f : sensor().frames()) commands.push_back(f.command);
  EXPECT_EQ(commands, (std::vector<int>{0, 2, 2, 9, 9, 9, 9}));
  // In auto mode, GET must leave the save-threshold button enabled.
  EXPECT_FALSE(Dimmed(Session().pPara2, PARA2_SAVE_VTHD));
}

TEST_F(Scenario, GetWithoutSensorTimesOutAndKeepsThePanels) {
  Boot();
  // NoAnswer makes the sensor stay silent; the power field is read first so it can be compared
  // after the time-out.
  sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer));
  double power = Number(Session().pPara2, PARA2_POWER);
  At(1.0, "press main 7");
  // The run goes to 6.0 to leave room for the reply time-out after the press at 1.0.
  RunUntil(6.0);
  EXPECT_EQ(Status(), "Timeout-RS-232...");
  EXPECT_EQ(Number(Session().pPara2, PARA2_POWER), power);
}

TEST_F(Scenario, TargetSwitchesFallBackToRam) {
  Boot();
  struct Step {
    const char* press;
    int ram, eeprom, file;
    std::int32_t target;
  };
  // Each step gives the press, the expected RAM, EEPROM and file switch states, and the target.
  // Pressing EEPROM or RAM twice, or FILE then RAM, falls back to RAM; pressing RAM while RAM is
  // active keeps RAM.
  const Step steps[] = {{"press main 9", 0, 1, 0, EEPROM}, {"press main 9", 1, 0, 0, RAM},
                        {"press main 10", 0, 0, 1, DATFILE}, {"press main 8", 1, 0, 0, RAM},
                        {"press main 8", 1, 0, 0, RAM}};
  double t = 1.0;
  for (const Step& s : steps) {
    At(t, s.press);
    RunUntil(t + 0.5);
    t += 1.0;
    EXPECT_EQ(Number(Session().pPA, MAIN_RAM), s.ram) << s.press;
    EXPECT_EQ(Number(Session().pPA, MAIN_EEPROM), s.eeprom) << s.press;
    EXPECT_EQ(Number(Session().pPA, MAIN_FILE), s.file) << s.press;
    EXPECT_EQ(Session().target, s.target) << s.press;
  }
}

// The panel sweeps are called directly, without a timeline. Calib slope 1.5 is expected to become
// 1536 and offset -100 to become 32667. With the threshold mode at 1, the panel's 80 goes to
// Video_Thd_Auto while the preset Video_Thd_Fix of 40 is left alone.
TEST_F(Scenario, PanelSweepsRoundTripAndConvert) {
  withSensor = false;
  Boot();
  SetCtrlVal(Session().pCalib, CALIB_SLOPE, 1.5);
  SetCtrlVal(Session().pCalib, CALIB_OFFSET, -100.0);
  SetCtrlVal(Session().pPara2, PARA2_VTHDMODE, 1);
  SetCtrlVal(Session().pPara2, PARA2_VTHD, 80);
  Sensor().parameter.Video_Thd_Fix = 40;
  GetPanelValues();
  EXPECT_EQ(Sensor().parameter.um_Slope, 1536u);
  EXPECT_EQ(Sensor().parameter.um_Offset, 32667u);
  EXPECT_EQ(Sensor().parameter.Video_Thd_Auto, 80);
  EXPECT_EQ(Sensor().parameter.Video_Thd_Fix, 40);
  // Round trip: writing the record to the panels and reading it back must reproduce the same
  // fields.
  ParameterRecord before = Sensor().parameter;
  SetPanelValues();
  GetPanelValues();
  EXPECT_EQ(Sensor().parameter.um_Slope, before.um_Slope);
  EXPECT_EQ(Sensor().parameter.Video_Thd_Auto, before.Video_Thd_Auto);
  EXPECT_EQ(Sensor().parameter.Teach_Value, before.Teach_Value);
}

// With OUT-MODE at 1, turning on the internal trigger must change OUT-MODE to 3 and enable the
// trigger-pixel field. Turning it off must set OUT-MODE to 0 and dim that field again.
TEST_F(Scenario, InternalTriggerModeDrivesOutMode) {
  withSensor = false;
  Boot();
  At(1.0, "set para1 \"OUT-MODE ring\" 1");
  At(1.5, "set para1 \"INTERNAL-TRIGG-MODE ring\" 1");
  RunUntil(2.0);
  EXPECT_EQ(Number(Session().pPara1, PARA1_OUTMODE), 3);
  EXPECT_FALSE(Dimmed(Session().pPara1, PARA1_TRGPIX));
  At(2.5, "set para1 \"INTERNAL-TRIGG-MODE ring\" 0");
  RunUntil(3.0);
  EXPECT_EQ(Number(Session().pPara1, PARA1_OUTMODE), 0);
  EXPECT_TRUE(Dimmed(Session().pPara1, PARA1_TRGPIX));
}

// Hardware mode 2 with analog mode 3 must enable the tolerance fields and show the analog value
// and reset controls. Hardware mode 3 with analog mode 0 must dim the low tolerance field and hide
// the reset control.
TEST_F(Scenario, HardwareAndAnalogRingsDimAndHide) {
  withSensor = false;
  Boot();
  At(1.0, "press main 13");
  At(1.2, "set para2 \"HARDWARE OPERATION-MODE ring\" 2");
  At(1.2, "press main 11");
  At(1.5, "set para1 \"ANALOG-OUT ring\" 3");
  RunUntil(2.0);
  EXPECT_FALSE(Dimmed(Session().pPara1, PARA1_TOL_HIGH));
  EXPECT_TRUE(Visible(Session().pPA, MAIN_ANA_VALUE));
  EXPECT_TRUE(Visible(Session().pPA, MAIN_RESET));
  At(2.2, "press main 13");
  At(2.5, "set para2 \"HARDWARE OPERATION-MODE ring\" 3");
  At(2.7, "press main 11");
  At(3.0, "set para1 \"ANALOG-OUT ring\" 0");
  RunUntil(3.5);
  EXPECT_TRUE(Dimmed(Session().pPara1, PARA1_TOL_LOW));
  EXPECT_FALSE(Visible(Session().pPA, MAIN_RESET));
}

}  // namespace

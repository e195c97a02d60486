// TEACH, the typed set point, the tolerance fields and the TOLERANCE-LOW help.
#include <algorithm>

#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/video/video_fixture.h"

namespace {

using qxsim::Store;

// The x position of cursor 0 of the bar graph, which the teach tests compare with the set point.
double TeachCursor() { return qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR).cursors[0][0]; }

TEST_F(VideoScenario, TeachTakesTheMeasuredPositionAndReadsBothSetsBack) {
  Boot();
  sensor().setFault(*qxsim::parseFault("late=0.3@6"));
  // The sensor's own measured value for the still object; the teach must end with roughly this,
  // not with the typed 1500.
  const auto expected = sensor().preview(1.0).mvalue;  // the right edge of the still object
  ASSERT_NE(Sensor().parameter.Teach_Value, expected);
  // Clearing the log makes Frames count only the teach and what follows it.
  sensor().clearFrames();
  At(1.0, "press main 13");
  // The typed value travels as word 6 of the command 6 payload, which the checks below read back.
  At(1.2, "set para2 \"TEACH-VALUE field\" 1500");  // taken into PARA0 of the teach frame
  At(1.5, "press para2 \"TEACH button\"");
  // The text comes at once, before the reply.
  AtTime(1.7, [this] { EXPECT_EQ(Status(), "New setpoint value teached!"); });
  RunUntil(3.0);
  auto teach = Frames(6);
  ASSERT_EQ(teach.size(), 1u);
  EXPECT_EQ(teach[0].argument, 0);
  EXPECT_EQ(teach[0].payload[6], 1500);
  // After the teach reply both sets are read with command 2, arguments 0 then 1, at least 0.1 s
  // apart, and not before the delayed reply has arrived.
  auto reads = Frames(2);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].argument, 0);
  EXPECT_EQ(reads[1].argument, 1);
  EXPECT_GE(reads[1].time - reads[0].time, 0.1);
  EXPECT_GT(reads[0].time, teach[0].time + 0.3);
  // Once the reply is in, the record, word 6 of RAM set 0, the field, REFArray[0] and the cursor
  // all hold the same measured value.
  EXPECT_NEAR(Sensor().parameter.Teach_Value, expected, 20);
  EXPECT_EQ(sensor().memory().para(Store::Ram, 0)[6], Sensor().parameter.Teach_Value);
  EXPECT_EQ(Number(Session().pPara2, PARA2_TEACHVALUE), Sensor().parameter.Teach_Value);
  EXPECT_EQ(Sensor().REFArray[0], Sensor().parameter.Teach_Value);
  EXPECT_EQ(TeachCursor(), Sensor().parameter.Teach_Value);
  EXPECT_EQ(qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR).cursors[0][1], 0.75);
  EXPECT_EQ(Status(), "Parameter-frame received! - Line Ok!");
}

TEST_F(VideoScenario, UnansweredTeachTimesOutAndKeepsTheSetPoint) {
  Boot();
  // With no answer to command 6 the teach text stays up until the time-out, no read follows and
  // the record keeps the typed 1500.
  sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer, 6));
  sensor().clearFrames();
  At(1.0, "press main 13");
  At(1.2, "set para2 \"TEACH-VALUE field\" 1500");
  At(1.5, "press para2 \"TEACH button\"");
  AtTime(2.9, [this] { EXPECT_EQ(Status(), "New setpoint value teached!"); });
  RunUntil(3.5);
  EXPECT_EQ(Status(), "Timeout RS232-Line!");
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_TRUE(Frames(2).empty());
  EXPECT_EQ(Sensor().parameter.Teach_Value, 1500);
  EXPECT_EQ(TeachCursor(), 1500);
}

// TEACH in the middle of RUN, pressed while a RUN request waits for its
// reply, half of which has arrived: answered, RUN goes on; unanswered,
// RUN ends.
TEST_F(VideoScenario, TeachDuringRunReArmsItOrEndsIt) {
  Boot();
  At(1.0, "press main 13");
  At(1.2, "press main 4");
  bool pressed = false;
  // Polled once per millisecond from 1.5 s: the teach is committed the first time RUN is live, no
  // reply is marked complete and bytes already wait in the input queue, that is, mid-reply;
  // pressed makes it fire only once.
  for (int ms = 0; ms < 300; ++ms)
    AtTime(1.5 + ms / 1000.0, [&] {
      if (pressed || Session().stop_flag != 0 || Session().rx_flag != 0 || GetInQLen(Sensor().rs232port) == 0) return;
      pressed = true;
      qx::ui::commit(Session().pPara2, PARA2_TEACH);
    });
  // By 3.0 the first teach has been answered and RUN still runs; from here on command 6 gets no
  // answer, so the second press must end RUN.
  AtTime(3.0, [this] {
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_EQ(Sensor().parameter.Teach_Value, sensor().memory().para(Store::Ram, 0)[6]);
    sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer, 6));
  });
  At(3.2, "press para2 \"TEACH button\"");
  RunUntil(6.0);
  ASSERT_TRUE(pressed);
  ASSERT_EQ(Frames(6).size(), 2u);
  ASSERT_EQ(Frames(2).size(), 4u);  // two at start-up, two after the answered teach
  const double firstTeach = Frames(6)[0].time;
  std::size_t after = 0;
  // More than 20 measured-value requests between the first teach and 3.0 s show that RUN was
  // re-armed after the answered teach.
  for (const auto& f : Frames(8)) after += f.time > firstTeach + 0.2 && f.time < 3.0;
  EXPECT_GT(after, 20u) << "RUN went on after the answered teach";
  // No measured-value request may come after the unanswered second teach, allowing 10 ms.
  for (const auto& f : Frames(8)) EXPECT_LT(f.time, Frames(6)[1].time + 0.01);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

// The set point is clamped to 1..4095 on a 4096-pixel line; the band lines are the set point plus
// Upper_Tolerance capped at 4096 and minus Lower_Tolerance floored at 0.
TEST_F(VideoScenario, TypedSetPointIsClampedAndMovesTheBandLines) {
  withSensor = false;
  Boot();
  ASSERT_EQ(Sensor().ccdvirtpixel, 4096);
  Sensor().parameter.Upper_Tolerance = 100;
  Sensor().parameter.Lower_Tolerance = 300;
  const std::uint16_t before = Sensor().parameter.Teach_Value;
  struct Case {
    int typed, shown, upper, lower;
  };
  double t = 1.5;
  At(1.0, "press main 13");
  // Traced: 5000 becomes 4095, the upper line is min(4195, 4096) = 4096 and the lower is 3795; 0
  // becomes 1, giving 101 and max(1 - 300, 0) = 0; 2000 gives 2100 and 1700.
  for (const Case& c : {Case{5000, 4095, 4096, 3795}, Case{0, 1, 101, 0}, Case{2000, 2000, 2100, 1700}}) {
    At(t, "set para2 \"TEACH-VALUE field\" " + std::to_string(c.typed));
    RunUntil(t + 0.2);
    t += 0.5;
    EXPECT_EQ(Number(Session().pPara2, PARA2_TEACHVALUE), c.shown) << c.typed;
    EXPECT_EQ(Sensor().REFArray[100], c.shown) << c.typed;
    EXPECT_EQ(Sensor().upTHDArray[100], c.upper) << c.typed;
    EXPECT_EQ(Sensor().loTHDArray[100], c.lower) << c.typed;
    EXPECT_EQ(Sensor().parameter.Teach_Value, before) << "the record follows at the next send";
  }
}

struct ToleranceCase {
  const char* field;
  int teach, typed, shown;
  int display;  // main-panel display that shows it
};

class ToleranceField : public VideoScenario, public ::testing::WithParamInterface<ToleranceCase> {};

// The table's rule: HIGH may take up to 4096 minus the set point and LOW up to the set point; a
// larger value is set one below that limit, but never below 0.
TEST_P(ToleranceField, IsClampedByTheSetPointAndShownInMillimetres) {
  const ToleranceCase& c = GetParam();
  withSensor = false;
  Boot();
  Sensor().parameter.Teach_Value = static_cast<std::uint16_t>(c.teach);
  Sensor().parameter.um_Slope = 2048;  // 2 µm per pixel
  SetCtrlAttribute(Session().pPara1, PARA1_TOL_HIGH, ATTR_DIMMED, 0);
  SetCtrlAttribute(Session().pPara1, PARA1_TOL_LOW, ATTR_DIMMED, 0);
  const ParameterRecord before = Sensor().parameter;
  At(1.0, std::string("set para1 \"") + c.field + "\" " + std::to_string(c.typed));
  RunUntil(1.5);
  const int field = std::string(c.field) == "TOLERANCE-HIGH field" ? PARA1_TOL_HIGH : PARA1_TOL_LOW;
  EXPECT_EQ(Number(Session().pPara1, field), c.shown);
  // The main-panel display is the field times um_Slope over 1024000, e.g. 95 gives 0.19.
  EXPECT_DOUBLE_EQ(Number(Session().pPA, c.display), c.shown * 2048 / 1024000.0);
  // Typing into the fields leaves the record's tolerances as they were.
  EXPECT_EQ(Sensor().parameter.Upper_Tolerance, before.Upper_Tolerance);
  EXPECT_EQ(Sensor().parameter.Lower_Tolerance, before.Lower_Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToleranceField,
    ::testing::Values(ToleranceCase{"TOLERANCE-HIGH field", 4000, 200, 95, MAIN_TOL_UP},
                      ToleranceCase{"TOLERANCE-HIGH field", 4000, 96, 96, MAIN_TOL_UP},
                      ToleranceCase{"TOLERANCE-HIGH field", 1000, 100, 100, MAIN_TOL_UP},  // 0.2 mm
                      ToleranceCase{"TOLERANCE-LOW field", 50, 80, 49, MAIN_TOL_LO},
                      ToleranceCase{"TOLERANCE-LOW field", 50, 50, 50, MAIN_TOL_LO},
                      // A set point of 0 (a teach with no edge) gives 0, not -1.
                      ToleranceCase{"TOLERANCE-LOW field", 0, 80, 0, MAIN_TOL_LO},
                      ToleranceCase{"TOLERANCE-HIGH field", 4096, 10, 0, MAIN_TOL_UP}));

// Firmware below 303 titles the help TOLERANCE-VALUE:, 303 and above TOLERANCE-LOW:; rfind at
// position 0 is a starts-with test.
TEST_F(VideoScenario, ToleranceLowHelpFollowsTheFirmware) {
  withSensor = false;
  Boot();
  SetCtrlAttribute(Session().pPara1, PARA1_TOL_LOW, ATTR_DIMMED, 0);
  for (auto [version, title] : {std::pair{0, "TOLERANCE-VALUE:"}, std::pair{302, "TOLERANCE-VALUE:"},
                                std::pair{303, "TOLERANCE-LOW:"}, std::pair{316, "TOLERANCE-LOW:"}}) {
    Sensor().softversion = static_cast<std::uint16_t>(version);
    qx::ui::rightClick(Session().pPara1, PARA1_TOL_LOW);
    EXPECT_EQ(Text(Session().pPA, MAIN_HELP1).rfind(title, 0), 0u) << version;
    qx::ui::rightClick(Session().pPara1, PARA1_TOL_LOW);  // hides it again
  }
}

}  // namespace

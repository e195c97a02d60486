// VIDEO mode: the cycle on the line, what is drawn for each threshold mode
// and RAW state, a failing block, and VIDEO with no sensor.
#include <algorithm>

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/measured_values.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/loop_slots.h"
#include "display/threshold.h"
#include "display/video.h"
#include "shell/session_state.h"
#include "shell/transfer_target.h"
#include "sim/core/faults.h"
#include "sim/core/motion.h"
#include "tests/video/video_fixture.h"

namespace {

constexpr int kLit = 255;  // RAW value of a lit sample with full scale 256

TEST(Binarisation, CutsOnlyAboveTheThreshold) {
  struct Case {
    std::uint16_t adcmax, threshold, sample, drawn;
  };
  const Case cases[] = {
      {255, 102, 0, 0},   {255, 102, 101, 0}, {255, 102, 102, 0},  // equal is not above
      {255, 102, 103, 254}, {255, 102, 255, 254}, {1024, 409, 409, 0}, {1024, 409, 410, 1023},
  };
  const std::uint16_t saved = Sensor().ADCMAX;
  for (const Case& c : cases) {
    Sensor().ADCMAX = c.adcmax;
    VideoArray video{};
    VideoArray line{};
    video.fill(c.sample);
    line.fill(c.threshold);
    BinariseProfile(video, line);
    EXPECT_EQ(video[17], c.drawn) << c.adcmax << " " << c.sample;
  }
  Sensor().ADCMAX = saved;
}

TEST_F(VideoScenario, FixedLineOfFortyPercentIsAt102) {
  withSensor = false;  // full scale 255 until a sensor is identified
  Boot();
  ASSERT_EQ(Sensor().ADCMAX, 255);
  At(1.0, "press main 13");
  At(1.2, "set para2 \"V-THD slider\" 40");
  RunUntil(1.5);
  EXPECT_TRUE(std::all_of(Displays().thdArray.begin(), Displays().thdArray.end(), [](auto v) { return v == 102; }));
}

TEST_F(VideoScenario, CycleIsOneFrameThenFourBlocksAndRedrawsTheDisplays) {
  Boot();
  sensor().clearFrames();  // start-up read the stored profile
  At(1.0, "press main 9");  // EEPROM: VIDEO goes back to RAM
  At(1.2, "press main 5");
  AtTime(2.0, [this] {
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_RUN));
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_VIDEO));
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_GET));
    EXPECT_TRUE(Dimmed(Session().pPara2, PARA2_TEACH));
    EXPECT_TRUE(Dimmed(Session().pPara2, PARA2_SAVE_VTHD));
    // No command reply can come while the blocks are read.
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_SEND));
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_RESET));
    EXPECT_TRUE(Visible(Session().pPA, MAIN_GRAPH_VIDEO));
    EXPECT_TRUE(Visible(Session().pPA, MAIN_RAW));
    EXPECT_FALSE(Visible(Session().pPA, MAIN_GRAPH_ROLL));
    EXPECT_FALSE(Visible(Session().pPA, MAIN_GRAPH_SPARE));
    EXPECT_FALSE(Visible(Session().pPA, MAIN_ZOOM));
  });
  At(4.0, "press main 3");
  RunUntil(5.0);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  EXPECT_EQ(Session().target, RAM);
  EXPECT_TRUE(Visible(Session().pPA, MAIN_RAW));  // stays after the loop
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_GET, MAIN_SEND, MAIN_RESET})
    EXPECT_FALSE(Dimmed(Session().pPA, control)) << control;
  EXPECT_FALSE(Dimmed(Session().pPara2, PARA2_TEACH));

  // 8, then blocks 0, 64, 128, 192 of the profile, again and again.
  std::vector<int> sequence;
  for (const auto& f : sensor().frames())
    if (f.time > 1.2 && (f.command == 8 || f.command == 9))
      sequence.push_back(f.command == 8 ? -1 : f.argument);
  ASSERT_GT(sequence.size(), 20u);  // several cycles of about 0.38 s at 19200 baud
  const std::vector<int> cycle{-1, 0, 64, 128, 192};
  for (std::size_t i = 0; i < sequence.size(); ++i) ASSERT_EQ(sequence[i], cycle[i % 5]) << i;
  for (const Block& b : Blocks()) EXPECT_EQ(b.source, 0);

  // The last complete cycle is on the screen.
  auto lines = VideoLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, 0xFF0000);
  EXPECT_EQ(lines[1].color, 0x008000);
  EXPECT_EQ(lines[0].style, lines[1].style);
  ASSERT_EQ(lines[0].y.size(), 256u);
  EXPECT_EQ(lines[0].x, std::vector<double>(Sensor().xArray.begin(), Sensor().xArray.end()));
  EXPECT_EQ(lines[0].y, std::vector<double>(Sensor().adcbuf.begin(), Sensor().adcbuf.end()));
  EXPECT_GT(Sensor().adcbuf[kLitLow], 100);
  EXPECT_LT(Sensor().adcbuf[kDark], 20);
  auto graph = VideoGraph();
  EXPECT_EQ(graph.xMax, Sensor().ccdvirtpixel);
  EXPECT_EQ(graph.yMin, 1);
  EXPECT_EQ(graph.yMax, Sensor().ADCMAX);
  EXPECT_EQ(Number(Session().pPA, MAIN_MVALUE), Sensor().Mvalue);
  EXPECT_GT(Sensor().Mvalue, 2400);  // the right edge of the shadow
}

// The four rows of what VIDEO draws.  The stored profile is made recognisable:
// 50 over the first half of the line, 250 over the second.
struct DrawCase {
  int mode;
  bool raw;
  double line50, line200;  // threshold line drawn at samples 50 and 200
  // RAW: the profile cut at samples 50 and 200 (lit both); -1 not binarised
  int cut50, cut200;
};

class WhatVideoDraws : public VideoScenario, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(WhatVideoDraws, ProfileAndLineByModeAndRaw) {
  const DrawCase& c = GetParam();
  Boot();
  AtTime(1.0, [] {
    for (std::size_t i = 0; i < 256; ++i) Sensor().thdArrayEE[i] = i < 128 ? 50 : 250;
  });
  At(1.1, "press main 13");
  At(1.2, "set para2 \"VIDEO-THD-MODE ring\" " + std::to_string(c.mode));
  At(1.5, "press main 5");
  if (c.raw) At(2.0, "press main 44");
  At(3.5, "press main 3");
  RunUntil(4.0);
  auto lines = VideoLines();
  ASSERT_EQ(lines.size(), 2u);
  const auto& profile = lines[0].y;
  const auto& line = lines[1].y;
  EXPECT_EQ(line[kLitLow], c.line50);
  EXPECT_EQ(line[kLitHigh], c.line200);
  if (c.raw) {
    EXPECT_TRUE(std::all_of(profile.begin(), profile.end(), [](double v) { return v == 0 || v == kLit; }));
    EXPECT_EQ(profile[kLitLow], c.cut50);
    EXPECT_EQ(profile[kLitHigh], c.cut200);
    EXPECT_EQ(profile[kDark], 0);
  } else {
    EXPECT_GT(profile[kLitLow], 100);
    EXPECT_LT(profile[kLitLow], kLit);
    EXPECT_LT(profile[kDark], 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhatVideoDraws,
    ::testing::Values(DrawCase{0, false, 102, 102, -1, -1},    // FIXED: thdArray, 256 x 40 %
                      DrawCase{0, true, 102, 102, kLit, kLit},  // cut against thdArray
                      DrawCase{1, false, 50, 250, -1, -1},      // AUTO: the stored profile
                      // AUTO + RAW: cut against the stored profile, the flat
                      // line 256 x 70 % drawn
                      DrawCase{1, true, 179, 179, kLit, 0}));

TEST_F(VideoScenario, FailingThirdBlockKeepsTheOlderBlocksAndRedrawsNothing) {
  config.motion = qxsim::Motion::still(2048, 819);  // shadow over samples 102..153
  Boot();
  At(1.0, "press main 5");
  AtTime(1.9, [this] {
    sensor().setFault(*qxsim::parseFault("missing-block=128"));
    sensor().setMotion(qxsim::Motion::still(1024, 819));  // now over samples 38..89
  });
  // A cycle begun before the fault may still complete; none after it.
  std::vector<double> shown;
  double shownValue = 0;
  AtTime(3.0, [&] {
    shown = VideoLines().at(0).y;
    shownValue = Number(Session().pPA, MAIN_MVALUE);
  });
  AtTime(4.5, [] { EXPECT_EQ(Session().stop_flag, 0) << "a failing block does not end the loop"; });
  At(5.0, "press main 3");
  RunUntil(6.0);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  // Blocks 0 and 1 are new, blocks 2 and 3 from before the fault.
  EXPECT_LT(Sensor().adcbuf[60], 20);
  EXPECT_GT(Sensor().adcbuf[110], 100);
  EXPECT_LT(Sensor().adcbuf[140], 20);
  EXPECT_GT(Sensor().adcbuf[200], 100);
  // Nothing was redrawn, no display refreshed.
  EXPECT_EQ(VideoLines().at(0).y, shown);
  EXPECT_EQ(Number(Session().pPA, MAIN_MVALUE), shownValue);
  EXPECT_NE(Sensor().Mvalue, shownValue);
  // No block after the failing one was asked for.
  for (const Block& b : Blocks()) EXPECT_TRUE(b.start != 192 || b.time < 2.5) << b.time;
}

TEST_F(VideoScenario, WithoutSensorEndsByTimeOut) {
  withSensor = false;
  Boot();
  At(1.0, "press main 5");
  // The commit comes at 1.05; the measured-value request times out 1.5 s later.
  AtTime(2.5, [] { EXPECT_EQ(Session().stop_flag, 0); });
  RunUntil(3.0);
  EXPECT_EQ(Session().stop_flag, -1);
  EXPECT_EQ(Status(), "Timeout RS232 Line!");
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_GET}) EXPECT_FALSE(Dimmed(Session().pPA, control)) << control;
  EXPECT_FALSE(Dimmed(Session().pPara2, PARA2_TEACH));
}

TEST_F(VideoScenario, GraphsAnswerTheRightClickWithTheirHelp) {
  withSensor = false;
  Boot();
  struct Case {
    int graph;
    const char* starts;
  };
  for (const Case& c : {Case{MAIN_GRAPH_ROLL, "ROLL-GRAPH-WINDOW:"}, Case{MAIN_GRAPH_VIDEO, "VIDEO-GRAPH-WINDOW:"},
                        Case{MAIN_GRAPH_SPARE, "VIDEO-GRAPH-WINDOW:"}}) {
    for (int g : {MAIN_GRAPH_ROLL, MAIN_GRAPH_VIDEO, MAIN_GRAPH_SPARE})
      SetCtrlAttribute(Session().pPA, g, ATTR_VISIBLE, g == c.graph ? 1 : 0);
    qx::ui::rightClick(Session().pPA, c.graph);
    EXPECT_TRUE(Visible(Session().pPA, MAIN_HELP2)) << c.graph;
    EXPECT_EQ(Text(Session().pPA, MAIN_HELP2).rfind(c.starts, 0), 0u) << Text(Session().pPA, MAIN_HELP2);
    qx::ui::rightClick(Session().pPA, c.graph);
    EXPECT_FALSE(Visible(Session().pPA, MAIN_HELP2)) << c.graph;
  }
}

}  // namespace

// STOP during the block reads lets the cycle finish; until it has, the
// buttons that would take the line (GET, RUN, VIDEO) stay dimmed.
TEST_F(VideoScenario, StopDuringTheBlocksKeepsTheLineButtonsDimmedUntilTheCycleEnds) {
  Boot();
  At(1.0, "press main 5");
  At(2.0, "press main 3");  // commit at 2.05, inside a cycle's block reads
  bool stopMidCycle = false;
  for (double t = 2.051; t < 2.8; t += 0.005) {
    AtTime(t, [&] {
      if (!VideoExchangeInFlight()) return;
      stopMidCycle = stopMidCycle || Session().stop_flag == 1;
      for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_GET})
        EXPECT_TRUE(Dimmed(Session().pPA, control)) << "control " << control << " at " << Now();
    });
  }
  RunUntil(3.0);
  EXPECT_TRUE(stopMidCycle) << "STOP did not land inside a cycle";
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  EXPECT_EQ(Blocks().size() % 4, 0u) << "the last cycle was cut short";
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_GET}) EXPECT_FALSE(Dimmed(Session().pPA, control)) << control;
}

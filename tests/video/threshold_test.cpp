// The V-THD slider, the VIDEO-THD-MODE ring and SAVE V-THD.
#include <algorithm>

#include "com232/blocks.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/loop_slots.h"
#include "display/threshold.h"
#include "display/threshold_controls.h"
#include "display/video.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "sim/core/faults.h"
#include "tests/video/video_fixture.h"

namespace {

using qxsim::Store;

bool Flat(const VideoArray& a, std::uint16_t v) {
  return std::all_of(a.begin(), a.end(), [v](std::uint16_t e) { return e == v; });
}

TEST_F(VideoScenario, SliderCommitMovesTheFixedLineOrDrawsTheAutoCandidate) {
  withSensor = false;
  Boot();
  Sensor().adcbuf.fill(0);
  Sensor().adcbuf[0] = 200;
  Sensor().adcbuf[1] = 1;
  Sensor().thdArrayEE.fill(33);
  At(1.0, "press main 13");
  At(1.2, "set para2 \"V-THD slider\" 40");
  RunUntil(1.5);
  EXPECT_TRUE(Flat(Displays().thdArray, 102));  // 255 x 40 / 100
  auto lines = VideoLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].y, std::vector<double>(256, 102));

  At(2.0, "set para2 \"VIDEO-THD-MODE ring\" 1");
  At(2.2, "set para2 \"V-THD slider\" 70");
  RunUntil(2.5);
  EXPECT_EQ(Displays().thdArrayDYN[0], 140);  // 200 x 70 / 100
  EXPECT_EQ(Displays().thdArrayDYN[1], 0);    // 1 x 70 / 100
  lines = VideoLines();
  ASSERT_EQ(lines.size(), 3u) << "profile, stored profile, candidate";
  EXPECT_EQ(lines[1].y, std::vector<double>(256, 33));
  EXPECT_EQ(lines[2].y, std::vector<double>(Displays().thdArrayDYN.begin(), Displays().thdArrayDYN.end()));
  EXPECT_EQ(lines[2].color, 0x008000);
  EXPECT_NE(lines[2].style, lines[1].style);
  EXPECT_TRUE(Visible(Session().pPA, MAIN_GRAPH_VIDEO));
  EXPECT_FALSE(Visible(Session().pPA, MAIN_GRAPH_ROLL));
}

TEST_F(VideoScenario, RingSetsTheSliderAndSaveButton) {
  withSensor = false;
  Boot();
  Sensor().parameter.Video_Thd_Fix = 45;
  Sensor().parameter.Video_Thd_Auto = 65;
  At(1.0, "press main 13");
  At(1.2, "set para2 \"VIDEO-THD-MODE ring\" 1");
  RunUntil(1.5);
  EXPECT_EQ(Number(Session().pPara2, PARA2_VTHD), 65);
  EXPECT_FALSE(Dimmed(Session().pPara2, PARA2_SAVE_VTHD));
  At(2.0, "set para2 \"VIDEO-THD-MODE ring\" 0");
  RunUntil(2.5);
  EXPECT_EQ(Number(Session().pPara2, PARA2_VTHD), 45);
  EXPECT_TRUE(Dimmed(Session().pPara2, PARA2_SAVE_VTHD));
  EXPECT_TRUE(Flat(Displays().thdArray, 114));  // 255 x 45 / 100
}

TEST_F(VideoScenario, AutoDuringRunKeepsSaveDimmedUntilRunEnds) {
  Boot();
  At(1.0, "press main 13");
  At(1.2, "press main 4");
  At(1.5, "set para2 \"VIDEO-THD-MODE ring\" 1");
  AtTime(2.0, [this] { EXPECT_TRUE(Dimmed(Session().pPara2, PARA2_SAVE_VTHD)); });
  At(2.5, "press main 3");
  RunUntil(3.0);
  EXPECT_FALSE(Dimmed(Session().pPara2, PARA2_SAVE_VTHD));
}

// The stored profile is read back at start-up and after GET in AUTO, from
// the store the TARGET SWITCH names, and the candidate starts as a copy.
TEST_F(VideoScenario, StoredProfileIsReadBackAtStartUpAndAfterGet) {
  Boot();
  const auto& ram = sensor().memory().threshold(Store::Ram);
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), Sensor().thdArrayEE.begin()));
  EXPECT_EQ(Displays().thdArrayDYN, Sensor().thdArrayEE);
  EXPECT_GT(Sensor().thdArrayEE[kLitLow], 50) << "70 % of the uncovered line";

  auto& eeprom = sensor().memory().threshold(Store::Eeprom);
  for (std::size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<std::uint16_t>(i);
  sensor().memory().para(Store::Ram, 0)[14] = 1;  // Video-Thd-Mode AUTO
  sensor().clearFrames();
  AtTime(1.0, [] { SetCtrlVal(Session().pPara2, PARA2_TARGET, 2); });
  At(1.1, "press main 7");  // GET from RAM
  RunUntil(2.5);
  for (const Block& b : Blocks()) EXPECT_EQ(b.source, 2);
  EXPECT_EQ(Blocks().size(), 4u);
  EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.end(), Sensor().thdArrayEE.begin()));
  EXPECT_EQ(Displays().thdArrayDYN, Sensor().thdArrayEE);
  auto lines = VideoLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].y, std::vector<double>(Sensor().thdArrayEE.begin(), Sensor().thdArrayEE.end()));
  EXPECT_TRUE(Visible(Session().pPA, MAIN_GRAPH_VIDEO));
}

// Grabbing the slider in AUTO reads the profile and ends a running loop;
// in FIXED it reads nothing.  A RUN request on its way is let in first.
TEST_F(VideoScenario, GrabbingTheSliderInAutoReadsTheProfileAndEndsRun) {
  Boot();
  sensor().clearFrames();  // start-up read the stored profile
  At(1.0, "press main 13");
  At(1.1, "set para2 \"VIDEO-THD-MODE ring\" 0");
  At(1.2, "press main 4");
  At(1.5, "leftclick para2 \"V-THD slider\"");
  AtTime(2.0, [this] {
    EXPECT_EQ(Session().stop_flag, 0) << "FIXED: RUN goes on";
    EXPECT_TRUE(Blocks().empty());
  });
  At(2.2, "set para2 \"VIDEO-THD-MODE ring\" 1");
  // The grab comes while half the reply to a RUN request has arrived.
  bool grabbed = false;
  for (int ms = 0; ms < 300; ++ms)
    AtTime(2.5 + ms / 1000.0, [&] {
      if (grabbed || Session().stop_flag != 0 || Session().rx_flag != 0 || GetInQLen(Sensor().rs232port) == 0) return;
      grabbed = true;
      qx::ui::leftClick(Session().pPara2, PARA2_VTHD);
    });
  AtTime(2.9, [this] { EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN)) << "RUN still waiting"; });
  RunUntil(4.0);
  ASSERT_TRUE(grabbed);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(blocks[i].start, static_cast<int>(64 * i));
    EXPECT_EQ(blocks[i].source, 0);
  }
  // The whole profile, the shadow where the object stands (samples 102..153).
  EXPECT_GT(Sensor().adcbuf[98], 100);
  EXPECT_LT(Sensor().adcbuf[106], 20);
  EXPECT_LT(Sensor().adcbuf[150], 20);
  EXPECT_GT(Sensor().adcbuf[157], 100);
}

// Grabbed while VIDEO waits for its own reply (the measured-value frame or a
// block): the running cycle supplies the profile, the candidate is drawn over
// it once the cycle is complete, and no block request goes out across the
// loop's exchange, so the loop ends at once without a time-out.
class GrabDuringVideo : public VideoScenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(GrabDuringVideo, KeepsTheLineInStep) {
  Boot();
  At(1.0, "press main 13");
  At(1.1, "set para2 \"VIDEO-THD-MODE ring\" 1");
  At(1.2, "press main 5");
  // The grab comes in the first wait that shows the phase's text after 2 s.
  double grabbed = 0;
  for (int ms = 0; ms < 500; ++ms)
    AtTime(2.0 + ms / 1000.0, [&] {
      if (grabbed > 0 || Status() != GetParam() || !VideoExchangeInFlight()) return;
      grabbed = Now();
      sensor().clearFrames();
      CC_SLIDEVideoThreshold(Session().pPara2, PARA2_VTHD, EVENT_LEFT_CLICK, nullptr, 0, 0);
      SetCtrlVal(Session().pPara2, PARA2_VTHD, 60);
      CC_SLIDEVideoThreshold(Session().pPara2, PARA2_VTHD, EVENT_COMMIT, nullptr, 0, 0);
    });
  AtTime(2.9, [this] { EXPECT_FALSE(Dimmed(Session().pPA, MAIN_VIDEO)) << "VIDEO still waiting"; });
  RunUntil(4.0);
  ASSERT_GT(grabbed, 0) << "no wait showed " << GetParam();
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  for (const Block& b : Blocks()) EXPECT_EQ(b.source, 0);
  EXPECT_TRUE(Frames(8).empty());
  // The whole profile: the shadow where the object stands (samples 102..153).
  EXPECT_GT(Sensor().adcbuf[98], 100);
  EXPECT_LT(Sensor().adcbuf[106], 20);
  EXPECT_LT(Sensor().adcbuf[150], 20);
  EXPECT_GT(Sensor().adcbuf[157], 100);
  for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(Displays().thdArrayDYN[i], Sensor().adcbuf[i] * 60 / 100) << i;
  auto lines = VideoLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].y, std::vector<double>(Sensor().adcbuf.begin(), Sensor().adcbuf.end()));
  EXPECT_EQ(lines[2].y, std::vector<double>(Displays().thdArrayDYN.begin(), Displays().thdArrayDYN.end()));
}

INSTANTIATE_TEST_SUITE_P(Phases, GrabDuringVideo,
                         ::testing::Values("Line Ok!", "Waiting for Data[64] Block 0 ...",
                                           "Waiting for Data[64] Block 2 ..."));

struct SaveCase {
  const char* answer;
  int targetSwitch;     // 1 RAM, 2 EEPROM
  bool sensorAnswers;   // to command 13
  bool sent;
  const char* szStatus;
};

class SaveThreshold : public VideoScenario, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveThreshold, AsksThenStoresAndReadsBack) {
  const SaveCase& c = GetParam();
  Boot();
  if (!c.sensorAnswers) sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer, 13));
  const auto ramBefore = sensor().memory().threshold(Store::Ram);
  const auto eepromBefore = sensor().memory().threshold(Store::Eeprom);
  At(1.0, "press main 13");
  At(1.1, "set para2 \"VIDEO-THD-MODE ring\" 1");
  At(1.2, "set para2 \"V-THD slider\" 85");
  AtTime(1.3, [&] {
    SetCtrlVal(Session().pPara2, PARA2_TARGET, c.targetSwitch);
    Sensor().thdArrayEE.fill(9);
    Session().szStatus = "before";
    sensor().clearFrames();
  });
  At(1.4, std::string("answer ") + c.answer);
  At(1.5, "press para2 \"SAVE V-THD button\"");
  RunUntil(5.0);
  ASSERT_FALSE(qx::ui::popupLog().empty());
  EXPECT_EQ(qx::ui::popupLog().back().title, "ATTENTION!");
  EXPECT_EQ(qx::ui::popupLog().back().text, "Laser-Light measureing section must be uncovered!");
  EXPECT_TRUE(Visible(Session().pPA, MAIN_GRAPH_VIDEO));
  EXPECT_EQ(Session().szStatus, c.szStatus);
  auto saves = Frames(13);
  if (!c.sent) {
    EXPECT_TRUE(sensor().frames().empty());
    EXPECT_TRUE(Flat(Sensor().thdArrayEE, 9));
    EXPECT_EQ(Sensor().parameter.Video_Thd_Auto, 70);
    EXPECT_EQ(sensor().memory().threshold(Store::Ram), ramBefore);
    EXPECT_EQ(sensor().memory().threshold(Store::Eeprom), eepromBefore);
    return;
  }
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].argument, 85);
  EXPECT_EQ(saves[0].payload[0], c.targetSwitch);
  for (std::size_t w = 1; w < 15; ++w) EXPECT_EQ(saves[0].payload[w], 0) << w;
  EXPECT_EQ(Sensor().parameter.Video_Thd_Auto, 85);
  // The read-back, with the switch as source, at least 0.1 s after the save.
  auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 4u);
  for (const Block& b : blocks) {
    EXPECT_EQ(b.source, c.targetSwitch);
    EXPECT_GE(b.time - saves[0].time, 0.1);
  }
  const Store store = c.targetSwitch == 2 ? Store::Eeprom : Store::Ram;
  const auto& stored = sensor().memory().threshold(store);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), Sensor().thdArrayEE.begin()));
  if (!c.sensorAnswers) {
    EXPECT_EQ(stored, ramBefore);
  }
  EXPECT_EQ(Status(), "Data[64] block received!");
  auto lines = VideoLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].y, std::vector<double>(Sensor().thdArrayEE.begin(), Sensor().thdArrayEE.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveThreshold,
    ::testing::Values(SaveCase{"no", 2, true, false, "before"},
                      SaveCase{"yes", 2, true, true, "Auto video-threshold saved in EEPROM!"},
                      // the same text with the switch at RAM
                      SaveCase{"yes", 1, true, true, "Auto video-threshold saved in EEPROM!"},
                      SaveCase{"yes", 1, false, true, "Timeout-RS-232..."}));

}  // namespace

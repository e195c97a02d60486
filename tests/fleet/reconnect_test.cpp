// Reconnecting on the scenario fixture: the in-process sensor's cable
// pulled and plugged in again.  The banner names the port, RECONNECT comes
// when the device is back, "by itself" reconnects without a press, and a
// recording running when the cable went ends first, keeping its lines.
#include <fstream>
#include <string>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/reconnect.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/scenario/scenario.h"

namespace {

using qxsim::FaultKind;

class Reconnect : public Scenario {
 protected:
  void Pull() { sensor().setFault(qxsim::makeFault(FaultKind::CablePulled)); }
  void Plug() { sensor().clearFault(FaultKind::CablePulled); }
  static bool BannerShown() {
    int shown = 0;
    GetPanelAttribute(Session().pLine, ATTR_VISIBLE, &shown);
    return shown != 0;
  }
  std::size_t Handshakes() const { return Frames(7).size(); }  // identification requests
};

TEST_F(Reconnect, TheBannerSaysSoAndReconnectRunsTheHandshake) {
  Boot();
  EXPECT_FALSE(BannerShown());
  AtTime(1.0, [this] { Pull(); });
  RunUntil(1.5);
  ASSERT_TRUE(BannerShown());
  EXPECT_EQ(Text(Session().pLine, LINE_TEXT), "Connection lost on COM1");
  EXPECT_TRUE(Dimmed(Session().pLine, LINE_RECONNECT)) << "nothing to reconnect to yet";
  EXPECT_TRUE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_EQ(Status(), "Connection lost on COM1");

  AtTime(3.0, [this] { Plug(); });
  RunUntil(4.0);
  EXPECT_EQ(Text(Session().pLine, LINE_STATE), "The device is back.");
  EXPECT_FALSE(Dimmed(Session().pLine, LINE_RECONNECT));
  const std::size_t before = Handshakes();
  At(4.5, "press line \"RECONNECT button\"");
  RunUntil(6.0);
  EXPECT_EQ(Handshakes(), before + 1);
  EXPECT_FALSE(BannerShown());
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_EQ(Status(), Sensor().szVersion);
}

TEST_F(Reconnect, ByItselfWhenTicked) {
  Boot();
  AtTime(1.0, [this] { Pull(); });
  At(1.5, "press line \"reconnect by itself\"");
  AtTime(3.0, [this] { Plug(); });
  RunUntil(5.0);
  EXPECT_FALSE(BannerShown());
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_FALSE(LineLostNow());
}

// The cable goes while RUN runs: RUN ends first, and the reconnect of
// "by itself" comes after its last request.
TEST_F(Reconnect, ARunningLoopEndsBeforeAnyReconnect) {
  Boot();
  At(1.0, "press main 4");  // RUN
  AtTime(1.5, [this] { Pull(); });
  At(1.55, "press line \"reconnect by itself\"");
  AtTime(1.6, [this] { Plug(); });
  RunUntil(6.0);
  EXPECT_NE(Session().stop_flag, 0) << "RUN has ended";
  EXPECT_FALSE(BannerShown());
  ASSERT_EQ(Frames(7).size(), 2u) << "one handshake at start-up, one to reconnect";
  const double reconnected = Frames(7)[1].time;
  for (const auto& f : Frames(8)) EXPECT_LT(f.time, reconnected) << "no RUN request after the reconnect";
}

// A recording that runs when the cable goes ends and keeps every line it
// wrote; the counter and the file agree.
TEST_F(Reconnect, ARecordingEndsFirstAndKeepsItsLines) {
  Boot();
  const std::string file = (dir() / "RECORD.DAT").string();
  At(1.0, "press main 12");  // recorder panel
  At(1.1, "set rec \"samples field\" 100");
  At(1.2, "set rec \"interval field\" 0.2");
  At(1.5, "press rec \"START button\"");
  AtTime(3.0, [this] { Pull(); });
  RunUntil(7.0);
  EXPECT_NE(Session().stop_flag, 0) << "the recording has ended";
  int counted = 0;
  GetCtrlVal(Session().pRec, REC_COUNTER, &counted);
  EXPECT_GT(counted, 3);
  std::ifstream in(file, std::ios::binary);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 7u + static_cast<std::size_t>(counted)) << "header and every counted sample";
  EXPECT_TRUE(BannerShown());
}

}  // namespace

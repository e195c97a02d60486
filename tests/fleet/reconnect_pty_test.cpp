// Reconnect end to end: the product on the real clock, its COM 1 on the
// pseudo-terminal of qx-sensor-sim, whose SIGUSR1 pulls the cable (the
// link vanishes) and SIGUSR2 plugs it back under the same name.  A
// recording running when the cable goes ends and keeps its lines; the
// banner offers RECONNECT once the device is back, or reconnects by
// itself.  Every wait is bounded.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/reconnect.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/support/pty_app.h"

namespace {

bool BannerShown() {
  int shown = 0;
  GetPanelAttribute(Session().pLine, ATTR_VISIBLE, &shown);
  return shown != 0;
}

// The application is up against the sensor before each test.
class PtyReconnect : public PtyApp {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PtyApp::SetUp());
    ASSERT_EQ(StartApp(), 0);
    ASSERT_EQ(Sensor().szVersion.substr(0, 8), "M-OPT-QX");
  }
};

TEST_F(PtyReconnect, ARecordingEndsKeepingItsLinesAndReconnectBringsTheSensorBack) {
  const std::string file = (dir() / "RECORD.DAT").string();
  Do("press main 12");
  Do("set rec \"samples field\" 1000");
  Do("set rec \"interval field\" 0.1");
  // The cable goes once a few samples are in the file, while the recording runs.
  bool pulled = false;
  std::function<void()> watch = [&] {
    int count = 0;
    GetCtrlVal(Session().pRec, REC_COUNTER, &count);
    if (count >= 3 && !pulled) {
      pulled = true;
      sensor().PullCable();
    }
    if (!pulled) qx::clock::post(qx::clock::now() + 0.05, watch);
  };
  qx::clock::post(qx::clock::now() + 0.05, watch);
  Do("press rec \"START button\"");
  ASSERT_TRUE(RunUntilTrue([] { return BannerShown() && Session().stop_flag != 0; }));
  ASSERT_TRUE(pulled);
  EXPECT_EQ(Text(Session().pLine, LINE_TEXT), "Connection lost on COM1 (" + link() + ")");
  EXPECT_TRUE(Dimmed(Session().pLine, LINE_RECONNECT));
  int counted = 0;
  GetCtrlVal(Session().pRec, REC_COUNTER, &counted);
  std::ifstream in(file, std::ios::binary);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_GE(counted, 3);
  EXPECT_EQ(lines, 7u + static_cast<std::size_t>(counted)) << "every sample counted is in the file";

  ASSERT_TRUE(PlugCable()) << "the link is back";
  ASSERT_TRUE(RunUntilTrue([] { return !Dimmed(Session().pLine, LINE_RECONNECT); }));
  EXPECT_EQ(Text(Session().pLine, LINE_STATE), "The device is back.");
  Do("press line \"RECONNECT button\"");
  ASSERT_TRUE(RunUntilTrue([] { return !BannerShown(); }));
  EXPECT_EQ(Text(Session().pPA, MAIN_STATUS), Sensor().szVersion);
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_GET));
  // The line works: GET reads both sets.
  Do("press main 7");
  ASSERT_TRUE(RunUntilTrue([] { return Text(Session().pPA, MAIN_STATUS) == "Parameter-frame received! - Line Ok!"; }));
}

TEST_F(PtyReconnect, ByItselfWhenTicked) {
  ASSERT_TRUE(PullCable());
  ASSERT_TRUE(RunUntilTrue([] { return BannerShown(); }));
  Do("press line \"reconnect by itself\"");
  ASSERT_TRUE(PlugCable());
  ASSERT_TRUE(RunUntilTrue([] { return !BannerShown(); }));
  EXPECT_EQ(Text(Session().pPA, MAIN_STATUS), Sensor().szVersion);
  EXPECT_FALSE(LineLostNow());
}

}  // namespace

// Start-up, the panel toggles and shut-down.
#include <filesystem>

#include "app/startup.h"
#include "display/display_state.h"
#include "display/threshold.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

// With no sensor, no reply changes the panels, so this checks what start-up alone leaves behind. A
// port that cannot be opened must not end start-up.
TEST_F(Scenario, WithoutSensorStartsWithTheStartValues) {
  withSensor = false;
  Boot();
  auto bar = qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR);
  ASSERT_EQ(bar.plots.size(), 1u);
  EXPECT_EQ(bar.plots[0].kind, "rect");
  EXPECT_EQ(bar.plots[0].x, (std::vector<double>{412, 612}));
  EXPECT_EQ(bar.plots[0].y, (std::vector<double>{0.0, 0.25}));
  EXPECT_EQ(bar.plots[0].color, 0x00FF00);
  EXPECT_EQ(bar.cursors[0][0], 512);
  EXPECT_EQ(bar.cursors[1][0], 1);
  EXPECT_EQ(bar.cursors[2][0], 1024);
  // Every element of the threshold array must hold the start value.
  for (auto v : Displays().thdArray) ASSERT_EQ(v, 102);
  EXPECT_DOUBLE_EQ(Number(Session().pPA, MAIN_TOL_UP), 0.1);
  EXPECT_DOUBLE_EQ(Number(Session().pPA, MAIN_TOL_LO), 0.1);
  // The port could not be opened: its text stays in the connection panel.
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), "Cannot open port");
  // The COM port field still shows port 1 although that port failed to open.
  EXPECT_EQ(Number(Session().pPA, MAIN_COMPORT), 1);
  int shown = 0;
  GetPanelAttribute(Session().pPara1, ATTR_VISIBLE, &shown);
  EXPECT_TRUE(shown);
}

// WinMain is called without Boot. Removing the panel resource from the program directory must make
// it return -1, and booted_ stays false, so TearDown calls no AppFinish.
TEST_F(Scenario, MissingPanelFileEndsStartUpWithMinusOne) {
  std::filesystem::remove(dir() / "M-OPT-QX-VuzidE316.uir");
  EXPECT_EQ(WinMain(), -1);
}

TEST_F(Scenario, PanelTogglesShowOneChildPanelAtATime) {
  withSensor = false;
  Boot();
  struct Case {
    const char* press;
    int toggle;
    std::int32_t* shown;
  };
  // The second press of 14 hits a toggle that is already on, and it must stay on instead of
  // switching off.
  const Case cases[] = {{"press main 13", MAIN_TOGG_PARA2, &Session().pPara2},
                        {"press main 12", MAIN_TOGG_REC, &Session().pRec},
                        {"press main 14", MAIN_TOGG_CALIB, &Session().pCalib},
                        {"press main 14", MAIN_TOGG_CALIB, &Session().pCalib},  // already active
                        {"press main 11", MAIN_TOGG_PARA1, &Session().pPara1}};
  // Each press gets half a second of events before the checks, and the next press is posted one
  // second later, so every t lies ahead of the clock.
  double t = 1.0;
  for (const Case& c : cases) {
    At(t, c.press);
    RunUntil(t + 0.5);
    t += 1.0;
    for (auto [toggle, panel] :
         {std::pair{MAIN_TOGG_PARA1, Session().pPara1}, std::pair{MAIN_TOGG_PARA2, Session().pPara2},
          std::pair{MAIN_TOGG_REC, Session().pRec}, std::pair{MAIN_TOGG_CALIB, Session().pCalib}}) {
      int shown = 0;
      GetPanelAttribute(panel, ATTR_VISIBLE, &shown);
      EXPECT_EQ(Number(Session().pPA, toggle), toggle == c.toggle ? 1 : 0) << c.press;
      // A panel must be visible exactly when its handle equals the handle the case expects; the
      // handle is read through the pointer after the run.
      EXPECT_EQ(shown != 0, panel == *c.shown) << c.press;
    }
  }
}

TEST_F(Scenario, RightDoubleClickRestoresTheMainPanelSize) {
  withSensor = false;
  Boot();
  // The panel is shrunk first, so the checks below can only pass if the right double-click resizes
  // it.
  SetPanelSize(Session().pPA, 400, 600);
  qx::ui::rightDoubleClickPanel(Session().pPA);
  int width = 0, height = 0;
  GetPanelAttribute(Session().pPA, ATTR_WIDTH, &width);
  GetPanelAttribute(Session().pPA, ATTR_HEIGHT, &height);
  EXPECT_EQ(width, 780);
  EXPECT_EQ(height, 548);
}

TEST_F(Scenario, ClosingDuringRunEndsTheLoopAndWritesTheSettings) {
  Boot();
  At(1.0, "press main 4");
  At(2.0, "close");
  RunUntil(10.0);
  EXPECT_TRUE(qx::clock::quitRequested());
  EXPECT_LT(Now(), 3.0);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_TRUE(std::filesystem::exists(dir() / "QX-Vizoz.ini"));
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

}  // namespace

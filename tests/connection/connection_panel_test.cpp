// CONNECT, TRY TO CONNECT, ACCEPT and DISCARD against virtual sensors on
// several COM ports.
#include "com232/handshake.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/connection_panel.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/connection/connection_fixture.h"

namespace {

using qxsim::FaultKind;

// The attempt moves the line to COM 2, then the field changes to 5 and CONNECT is pressed again.
// The second press must neither take the field's value nor reset rs232portOld, which keeps the
// port from before the panel opened.
TEST_F(Connection, ConnectPressedWhileThePanelIsOpenTouchesNothing) {
  Boot();
  auto second = SensorOn(2, 1);
  At(1.0, "press main 46");
  AtTime(1.1, [this] {
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Dimmed(Session().pConn, CONN_ACCEPT));
    EXPECT_FALSE(Dimmed(Session().pConn, CONN_DISCARD));
  });
  TryAt(1.2, 2, 1);
  At(3.0, "set conn 6 5");
  At(3.1, "press main 46");
  RunUntil(4.0);
  EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 1);
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(Dimmed(Session().pConn, CONN_ACCEPT));  // still enabled by the attempt
  EXPECT_EQ(Sensor().rs232portOld, 1);                // not the field's 5
  EXPECT_EQ(Sensor().rs232port, 2);

  // The press while on: the toggle went off, the callback puts it on again
  // and answers 1.
  SetCtrlVal(Session().pPA, MAIN_CONNECT, 0);
  // Calls the callback directly, as the commit arrives after the toggle has already flipped to 0;
  // the callback must force the toggle back to 1.
  EXPECT_EQ(CC_TOGGBTNConnect(Session().pPA, MAIN_CONNECT, EVENT_COMMIT, nullptr, 0, 0), 1);
  EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 1);
  EXPECT_EQ(Sensor().rs232portOld, 1);
}

// The traced values: the panel opens on COM 1 at code 1, the first attempt moves to COM 2 at code
// 2, and the second to COM 3 at code 3. DISCARD lands on 2/2, the state before the second attempt,
// not 1/1.
TEST_F(Connection, DiscardAfterTwoAttemptsReturnsToTheSettingsBeforeTheSecond) {
  Boot();
  auto second = SensorOn(2, 2);
  auto third = SensorOn(3, 3);
  At(1.0, "press main 46");
  TryAt(1.2, 2, 2);
  TryAt(3.0, 3, 3);
  AtTime(4.9, [this] { EXPECT_FALSE(Dimmed(Session().pConn, CONN_ACCEPT)); });
  At(5.0, "press conn 10");
  RunUntil(5.5);
  EXPECT_EQ(Sensor().rs232port, 2);
  EXPECT_EQ(Sensor().rs232baudrate, 2);
  EXPECT_EQ(Number(Session().pConn, CONN_COMPORT), 2);
  EXPECT_EQ(Number(Session().pConn, CONN_BAUD), 2);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 0);
  EXPECT_TRUE(Dimmed(Session().pConn, CONN_ACCEPT));

  // The link runs on COM 2 again, and COM 3 is closed.
  EXPECT_EQ(Number(Session().pPA, MAIN_COMPORT), 2);
  // kComPortNotOpen on COM 3 shows the abandoned attempt's port was closed, not just left idle.
  EXPECT_EQ(GetInQLen(3), kComPortNotOpen);
  second->clearFrames();
  // The frames were cleared just before, so the last frame on the COM 2 sensor proves GET went out
  // on the restored line.
  At(6.0, "press main 7");  // GET
  RunUntil(7.0);
  EXPECT_EQ(Status(), "Parameter-frame received! - Line Ok!");
  ASSERT_FALSE(second->frames().empty());
  EXPECT_EQ(second->frames().back().command, 2);
}

// DISCARD after an attempt that opened another line: the program must talk
// on the line it names again, not on the one the attempt left open.
struct DiscardCase {
  const char* name;
  int port;  // of the attempt
  int code;
};

class DiscardReopens : public Connection, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardReopens, TheRestoredPortAtTheRestoredRate) {
  Boot();
  auto second = SensorOn(2, 1);
  RecordOpensOfCom1();
  At(1.0, "press main 46");
  // One case tries COM 2, the other stays on COM 1 but at code 3, so DISCARD must reopen COM 1
  // even when the port number did not change.
  TryAt(1.2, GetParam().port, GetParam().code);
  At(4.0, "press conn 10");
  RunUntil(4.5);
  EXPECT_EQ(Sensor().rs232port, 1);
  EXPECT_EQ(Sensor().rs232baudrate, 1);
  ASSERT_FALSE(com1Opens.empty());
  // The recorded opens are baud rates, so the last one shows COM 1 reopened at 19200 for the
  // restored code 1.
  EXPECT_EQ(com1Opens.back(), 19200);
  EXPECT_EQ(Status(), "RS232-Init successful!");
  EXPECT_EQ(Number(Session().pPA, MAIN_COMPORT), 1);
  // Only the other-port case has a separate port that must end up closed; in the same-port case
  // COM 1 is the restored line.
  if (GetParam().port != 1) {
    EXPECT_EQ(GetInQLen(GetParam().port), kComPortNotOpen);
  }
  sensor().clearFrames();
  // The sensor's frames are cleared first, so the single frame counted comes from this check on
  // the restored line.
  EXPECT_EQ(CheckComLine(Sensor().rs232port), 1);
  EXPECT_EQ(Frames(5).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscardReopens,
                         ::testing::Values(DiscardCase{"another_port", 2, 1},
                                           DiscardCase{"same_port_other_rate", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, DiscardWithoutAnAttemptKeepsTheLineOpen) {
  Boot();
  RecordOpensOfCom1();
  At(1.0, "press main 46");
  At(1.5, "press conn 10");
  RunUntil(2.0);
  // With no attempt there is nothing to undo: COM 1 is not reopened, and the status still shows
  // the sensor's version string.
  EXPECT_TRUE(com1Opens.empty());
  EXPECT_EQ(Status(), Sensor().szVersion);
}

// The silent sensor makes the second attempt (COM 3, code 4) time out. DISCARD still returns to
// COM 2 at code 1, the state the first, successful attempt left.
TEST_F(Connection, DiscardAfterAnAttemptWithoutAnswerReturnsToTheSettingsBeforeIt) {
  Boot();
  auto second = SensorOn(2, 1);
  auto silent = SensorOn(3, 1);
  silent->setFault(qxsim::makeFault(FaultKind::NoAnswer));
  At(1.0, "press main 46");
  TryAt(1.2, 2, 1);
  TryAt(3.0, 3, 4);
  AtTime(5.9, [this] {
    EXPECT_EQ(Text(Session().pConn, CONN_STATUS), "Timeout-RS-232...");
    EXPECT_TRUE(Dimmed(Session().pConn, CONN_ACCEPT));  // dimmed by the handshake's failure
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_RUN));
    EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 1);
  });
  At(6.0, "press conn 10");
  RunUntil(6.5);
  EXPECT_EQ(Sensor().rs232port, 2);
  EXPECT_EQ(Sensor().rs232baudrate, 1);
  EXPECT_EQ(Number(Session().pConn, CONN_BAUD), 1);
  EXPECT_EQ(CheckComLine(2), 1);
}

// A PV-series sensor answers the handshake but is refused with one popup. ACCEPT is nonetheless
// enabled, RUN stays dimmed, and the panel's status starts with the sensor's own version prefix.
TEST_F(Connection, RefusedSiblingSensorStillEnablesAccept) {
  Boot();
  auto sibling = SensorOn(2, 1, qxsim::Series::PV);
  At(1.0, "press main 46");
  TryAt(1.2, 2, 1);
  RunUntil(3.0);
  ASSERT_EQ(qx::ui::popupLog().size(), 1u);
  EXPECT_EQ(qx::ui::popupLog()[0].text,
            "Incompatible hardware detected!\nPlease use M-OPT-PV-Vizoz software version!");
  EXPECT_FALSE(Dimmed(Session().pConn, CONN_ACCEPT));
  EXPECT_TRUE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS).substr(0, 8), "M-OPT-PV");
}

TEST_F(Connection, AcceptStoresTheSettingsAndClosesThePanel) {
  Boot();
  auto second = SensorOn(2, 2);
  At(1.0, "press main 46");
  TryAt(1.2, 2, 2);
  // The right click on TRY opens its help text, so the checks below also show that ACCEPT hides
  // the help when it closes the panel.
  At(3.0, "rightclick conn 11");
  At(3.5, "press conn 8");
  RunUntil(4.0);
  EXPECT_TRUE(SettingsHold("COM Port = 2")) << SettingsFile();
  EXPECT_TRUE(SettingsHold("BAUDRATE = 2")) << SettingsFile();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Visible(Session().pConn, CONN_HELP));
  EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 0);
  EXPECT_EQ(Sensor().rs232portOld, 2);
  EXPECT_EQ(CheckComLine(2), 1);  // accepted as tried: the line stays
}

// After a successful attempt on COM 2, the fields are changed to COM 3 at code 2 without trying.
// ACCEPT must open COM 3, store it and close COM 2.
TEST_F(Connection, AcceptOfAnUntriedPortOpensIt) {
  Boot();
  auto second = SensorOn(2, 1);
  auto third = SensorOn(3, 2);
  At(1.0, "press main 46");
  TryAt(1.2, 2, 1);
  At(3.0, "set conn 6 3");
  At(3.1, "set conn 3 2");
  At(3.5, "press conn 8");
  RunUntil(4.0);
  EXPECT_EQ(Sensor().rs232port, 3);
  EXPECT_TRUE(SettingsHold("COM Port = 3"));
  EXPECT_EQ(GetInQLen(2), kComPortNotOpen);
  EXPECT_EQ(CheckComLine(3), 1);
}

// Each help text of the panel sits above its button, in the connection
// panel's own coordinates, and leaves the button free for the next click.
struct HelpCase {
  int control;
  int left;
  int top;
  const char* firstLine;
};

class ConnectionHelp : public Connection, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(ConnectionHelp, ShowsAboveItsButton) {
  const HelpCase& c = GetParam();
  Boot();
  At(1.0, "press main 46");
  TryAt(1.2, 1, 1);  // ACCEPT becomes usable
  At(3.0, "rightclick conn " + std::to_string(c.control));
  RunUntil(3.5);
  EXPECT_TRUE(Visible(Session().pConn, CONN_HELP));
  EXPECT_EQ(Attribute(Session().pConn, CONN_HELP, ATTR_LEFT), c.left);
  EXPECT_EQ(Attribute(Session().pConn, CONN_HELP, ATTR_TOP), c.top);
  const std::string text = Text(Session().pConn, CONN_HELP);
  EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
  int boxBottom = c.top + Attribute(Session().pConn, CONN_HELP, ATTR_HEIGHT);
  // The help box's bottom must not pass the button's top, and its right edge must stay inside the
  // panel width, so the button stays clickable.
  EXPECT_LE(boxBottom, Attribute(Session().pConn, c.control, ATTR_TOP));
  int panelWidth = 0;
  GetPanelAttribute(Session().pConn, ATTR_WIDTH, &panelWidth);
  EXPECT_LE(c.left + Attribute(Session().pConn, CONN_HELP, ATTR_WIDTH), panelWidth);

  // A second right click on the same control hides the help again.
  At(4.0, "rightclick conn " + std::to_string(c.control));
  RunUntil(4.5);
  EXPECT_FALSE(Visible(Session().pConn, CONN_HELP));
}

// SERIAL DEVICE and REFRESH share one help position, (25, 8).
INSTANTIATE_TEST_SUITE_P(Buttons, ConnectionHelp,
                         ::testing::Values(HelpCase{CONN_TRY, 25, 93, "TRY TO CONNECT BUTTON:"},
                                           HelpCase{CONN_ACCEPT, 20, 127, "ACCEPT COM SETTINGS BUTTON:"},
                                           HelpCase{CONN_DISCARD, 44, 127, "DISCARD BUTTON:"},
                                           HelpCase{CONN_DEVICE, 25, 8, "SERIAL DEVICE:"},
                                           HelpCase{CONN_REFRESH, 25, 8, "REFRESH BUTTON:"}));

// The left click of CONNECT and of the panel's buttons ends a running RUN
// before their commit touches the line.
class LeftClickDuringRun : public Connection, public ::testing::WithParamInterface<const char*> {};

// RUN is started with the panel open, and stop_flag is still 0 just before the click. A left click
// alone, without a commit, must set it. The cases are CONNECT, TRY, DISCARD and conn 4, the
// control that starts a baud-rate change in the pty test.
TEST_P(LeftClickDuringRun, EndsTheLoop) {
  Boot();
  At(1.0, "press main 46");
  At(1.5, "press main 4");  // RUN
  AtTime(2.4, [] { EXPECT_EQ(Session().stop_flag, 0); });
  At(2.5, std::string("leftclick ") + GetParam());
  RunUntil(3.0);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeftClickDuringRun,
                         ::testing::Values("main 46", "conn 11", "conn 10", "conn 4"));

}  // namespace

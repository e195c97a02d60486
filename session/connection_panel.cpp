// CONNECT, TRY TO CONNECT, ACCEPT and DISCARD.
#include "session/connection_panel.h"

#include <cstdint>

#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/com_device_panel.h"
#include "session/link_setup.h"
#include "session/open_line.h"
#include "session/panel_setup.h"
#include "session/settings.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

std::uint16_t FieldPort() {
  std::uint16_t port = 1;
  GetCtrlVal(Session().pConn, CONN_COMPORT, &port);
  return port;
}

std::uint16_t RingBaudCode() {
  std::uint16_t code = 1;
  GetCtrlVal(Session().pConn, CONN_BAUD, &code);
  return code;
}

void DimAccept(bool dimmed) { SetCtrlAttribute(Session().pConn, CONN_ACCEPT, ATTR_DIMMED, dimmed ? 1 : 0); }

// Help box hidden, CONNECT button off, panel hidden.
void LeavePanel() {
  SetCtrlAttribute(Session().pConn, CONN_HELP, ATTR_VISIBLE, 0);
  SetCtrlVal(Session().pPA, MAIN_CONNECT, 0);
  HidePanel(Session().pConn);
}

// Reopens the named port at the named rate when the open line is another,
// so that the next operation does not write to a port that is closed or at
// a rate the sensor does not use.  No handshake: the status fields show
// the result of opening the port.
void FollowNamedLine() {
  if (LineIs(Sensor().rs232port, Sensor().rs232baudrate)) return;
  CloseLine();
  InitRS232(Sensor().rs232port, Sensor().rs232baudrate);
}

// A line that went away during the attempt is closed and said so; true then.
bool LineLost() {
  int error = GetComLineError(Sensor().rs232port);
  if (error >= 0) return false;
  Report(Outcome::ComError, ComErrorText(error));
  CloseLine();
  return true;
}

// Commit of CONNECT: shows the panel, remembering the settings to discard to.
int OpenConnectionPanel() {
  int on = 0;
  GetCtrlVal(Session().pPA, MAIN_CONNECT, &on);
  SetCtrlVal(Session().pPA, MAIN_CONNECT, 1);
  if (!on) return 1;  // pressed while the panel was open: nothing changes
  Sensor().rs232portOld = FieldPort();
  Sensor().rs232baudrateOld = RingBaudCode();
  RememberComDevices();
  ShowComDevices();
  DimAccept(true);
  SetCtrlAttribute(Session().pConn, CONN_DISCARD, ATTR_DIMMED, 0);
  DisplayPanel(Session().pConn);
  return 0;
}

void TryToConnect() {
  Session().stop_flag = 1;
  ProcessSystemEvents();
  Sensor().rs232portOld = Sensor().rs232port;
  Sensor().rs232baudrateOld = Sensor().rs232baudrate;
  CloseLine();
  Sensor().rs232port = FieldPort();
  Sensor().rs232baudrate = RingBaudCode();
  ShowComDevices();
  Show(Outcome::InitPort);
  if (InitRS232(Sensor().rs232port, Sensor().rs232baudrate) < 0) {
    DimAccept(true);
    return;
  }
  // A handshake without a good echo records the COM port field as the port
  // to return to, which is right when the panel opens by itself at start-up.
  // Here DISCARD must return to the settings from before this attempt.
  const std::uint16_t portBefore = Sensor().rs232portOld;
  const std::uint16_t codeBefore = Sensor().rs232baudrateOld;
  std::int32_t result = InitRS232DataExchange(Sensor().rs232port);
  Sensor().rs232portOld = portBefore;
  Sensor().rs232baudrateOld = codeBefore;
  if (LineLost()) {
    DimAccept(true);
    return;
  }
  if (result == 1) {
    DimAccept(false);
    InitGUI();
  }
}

void AcceptComSettings() {
  Sensor().rs232port = FieldPort();
  Sensor().rs232baudrate = RingBaudCode();
  Sensor().rs232portOld = Sensor().rs232port;
  WriteAppVarToIniFile(Sensor().parameter, Session().appini_pathname.c_str());
  LeavePanel();
  FollowNamedLine();
}

void DiscardComSettings() {
  RestoreComDevices();
  Sensor().rs232port = Sensor().rs232portOld;
  Sensor().rs232baudrate = Sensor().rs232baudrateOld;
  SetCtrlVal(Session().pConn, CONN_COMPORT, Sensor().rs232port);
  SetCtrlVal(Session().pConn, CONN_BAUD, Sensor().rs232baudrate);
  LeavePanel();
  DimAccept(true);
  FollowNamedLine();
}

// The pattern of the panel's buttons: the left click stops a running loop,
// the right click shows the help text, the commit does the work.
int Button(int panel, int control, int event, void (*action)()) {
  if (event == EVENT_LEFT_CLICK) Session().stop_flag = 1;
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) action();
  return 0;
}

}  // namespace

int CC_TOGGBTNConnect(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) Session().stop_flag = 1;
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) return OpenConnectionPanel();
  return 0;
}

int CC_CBTNTryToConnect(int panel, int control, int event, void*, int, int) {
  return Button(panel, control, event, TryToConnect);
}

int CC_CBTNAcceptComSetting(int panel, int control, int event, void*, int, int) {
  return Button(panel, control, event, AcceptComSettings);
}

int CC_CBTNDiscardComSetting(int panel, int control, int event, void*, int, int) {
  return Button(panel, control, event, DiscardComSettings);
}

int CC_NUMrs232comport(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT) ShowComDevices();
  return 0;
}
int CC_DROPBaudRate(int, int, int, void*, int, int) { return 0; }
int CC_EDITIpAdress(int, int, int, void*, int, int) { return 0; }

// The line-lost banner, RECONNECT and reconnecting by itself.
#include "session/reconnect.h"

#include <string>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/link_setup.h"
#include "session/open_line.h"
#include "session/panel_setup.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/sensor_buttons.h"
#include "shell/session_state.h"
#include "shell/status.h"


namespace {

// LineEvent ignores any callback for a port other than this one.
std::int32_t watched_port = 0;  // the port whose line is followed, 0 none
bool lost = false;              // lost and not reconnected
bool device_back = false;       // the device is there again
bool reconnecting = false;

// "COM1 (/dev/ttyUSB0)": the port and the device it opens.
std::string PortAndDevice(std::int32_t port) {
  std::string path;
  GetComDevicePath(port, &path);
  // For example "COM3 (/dev/ttyUSB0)", or just "COM3" when no device path is known for the port.
  const std::string com = "COM" + std::to_string(port);
  return path.empty() ? com : com + " (" + path + ")";
}

void ShowState(const std::string& text, bool offerReconnect) {
  SetCtrlVal(Session().pLine, LINE_STATE, text.c_str());
  // RECONNECT stays dimmed until it is offered.
  SetCtrlAttribute(Session().pLine, LINE_RECONNECT, ATTR_DIMMED, offerReconnect ? 0 : 1);
}

// Nothing else holds the line or waits on it: no loop runs and no
// handshake is under way.
bool Idle() { return Session().stop_flag != 0 && !LinkSetupRunning() && !reconnecting; }

void Reconnect() {
  // Reconnecting is refused when nothing is lost and is never re-entered while a reconnect is
  // under way.
  if (!lost || reconnecting) return;
  reconnecting = true;
  ShowState("Reconnecting ...", false);
  // Any loop is marked stopped before the line is closed under it.
  Session().stop_flag = 1;
  CloseLine();
  const bool opened = InitRS232(Sensor().rs232port, Sensor().rs232baudrate) >= 0;
  if (opened) InitRS232DataExchange(Sensor().rs232port);
  reconnecting = false;
  // Success needs both the port open and a handshake that ended Connected. Otherwise the line
  // stays lost and the banner stays up.
  if (opened && LastLinkOutcome() == LinkOutcome::Connected) {
    lost = false;
    device_back = false;
    HidePanel(Session().pLine);
    // The GUI is set up again for the sensor that answered.
    InitGUI();
    return;
  }
  // The status text tells why it failed, and RECONNECT is offered again.
  ShowState("Reconnecting failed: " + Session().szStatus, true);
}

bool AutoReconnect() {
  int ticked = 0;
  GetCtrlVal(Session().pLine, LINE_AUTO, &ticked);
  return ticked != 0;
}

void LineLost(std::int32_t port) {
  lost = true;
  // Only a device-back report that comes after this loss counts.
  device_back = false;
  const std::string text = TextOf(Outcome::ConnectionLost, PortAndDevice(port));
  SetCtrlVal(Session().pLine, LINE_TEXT, text.c_str());
  ShowState("Waiting for the device to come back ...", false);
  DisplayPanel(Session().pLine);
  Report(Outcome::ConnectionLost, PortAndDevice(port));
  // The sensor buttons are dimmed while the line is lost.
  DimmButtons(1);
}

void DeviceBack() {
  if (!lost) return;
  device_back = true;
  ShowState("The device is back.", true);
  // When something still runs, the reconnect waits for ReconnectIfWanted after a later control
  // event.
  if (AutoReconnect() && Idle()) Reconnect();
}

// Reconnects by itself when the box is ticked, the device is back and
// nothing else runs.
void ReconnectIfWanted() {
  if (lost && device_back && AutoReconnect() && Idle()) Reconnect();
}

void LineEvent(int port, int event, void*) {
  // Events are dropped unless the port is both the sensor's and the watched one, so a callback
  // from an earlier port is ignored.
  if (port != Sensor().rs232port || port != watched_port) return;
  if (event == LWRS_LINE_LOST) LineLost(port);
  if (event == LWRS_DEVICE_BACK) DeviceBack();
}

}  // namespace

void InitReconnect() {
  SetLineWatcher(WatchLine);
  // The previous port's callback is removed before the state is cleared.
  if (watched_port != 0) InstallComLineCallback(watched_port, nullptr, nullptr);
  watched_port = 0;
  lost = false;
  device_back = false;
  reconnecting = false;
  // The banner is hidden only when its panel handle is positive.
  if (Session().pLine > 0) HidePanel(Session().pLine);
}

void WatchLine(std::int32_t port) {
  // Watching the same port twice installs nothing new.
  if (port == watched_port) return;
  if (watched_port != 0) InstallComLineCallback(watched_port, nullptr, nullptr);
  watched_port = port;
  InstallComLineCallback(port, LineEvent, nullptr);
}

bool LineLostNow() { return lost; }

void ReconnectAfterEvent(int, int, int event) {
  if (event == EVENT_COMMIT) ReconnectIfWanted();
}

int CC_BTNReconnect(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  // A click reconnects without the auto box or the Idle check.
  if (event == EVENT_COMMIT) Reconnect();
  return 0;
}

int CC_CBOXReconnectAuto(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}

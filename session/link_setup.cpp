// Opening the port and the identification handshake.
#include "session/link_setup.h"

#include "com232/handshake.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/threshold.h"
#include "params/sync_marks.h"
#include "params/transfer.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/com_device_panel.h"
#include "session/com_devices.h"
#include "session/hardware_panels.h"
#include "session/open_line.h"
#include "shell/panel_handles.h"
#include "shell/sensor_buttons.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

LinkOutcome last_outcome = LinkOutcome::NotTried;
bool linking = false;

// Step 9 of the handshake: no good echo, let the operator choose the line.
// The baud-rate ring is remembered with the port, as the CONNECT button
// does, so that DISCARD returns to the rate in force and not to a stale one.
void OpenConnectionPanelAfterFailure() {
  SetCtrlVal(Session().pPA, MAIN_CONNECT, 1);
  SetCtrlAttribute(Session().pConn, CONN_ACCEPT, ATTR_DIMMED, 1);
  GetCtrlVal(Session().pConn, CONN_COMPORT, &Sensor().rs232portOld);
  GetCtrlVal(Session().pConn, CONN_BAUD, &Sensor().rs232baudrateOld);
  // Opened by a failed attempt on the open panel: DISCARD still returns to
  // the device choices from before the panel opened.
  int shown = 0;
  GetPanelAttribute(Session().pConn, ATTR_VISIBLE, &shown);
  if (!shown) RememberComDevices();
  ShowComDevices();
  DisplayPanel(Session().pConn);
  DimmButtons(1);
}

// Steps 4 and 5: true when the text names the served series.
bool AcceptSeries() {
  std::string prefix = Sensor().szVersion.substr(0, 8);
  if (prefix == "M-OPT-QX") {
    DimmButtons(0);
    return true;
  }
  DimmButtons(1);
  if (prefix == "M-OPT-PV")
    MessagePopup("Attention !!!",
                 "Incompatible hardware detected!\nPlease use M-OPT-PV-Vizoz software version!");
  else if (prefix == "M-OPT-WN")
    MessagePopup("Attention !!!",
                 "Incompatible hardware detected!\nPlease use M-OPT-WN-Vizoz software version!");
  return false;
}

// Step 7: true when the firmware lies in the supported window.
bool AcceptFirmware() {
  if (Sensor().softversion < 310) {
    last_outcome = LinkOutcome::OldFirmware;
    MessagePopup("Attention !!!",
                 "Incompatible hardware detected!\nPlease use M-OPT-QX-Vizoz software version 3.0x !");
    Note(Outcome::OldHardware);
    DimmButtons(1);
    return false;
  }
  if (Sensor().softversion > 316) {
    last_outcome = LinkOutcome::NewFirmware;
    MessagePopup("Attention !!!",
                 "Incompatible or newer firmware detected!\nPlease use M-OPT-QX-Vizoz software "
                 "version newer than V3.16 !");
    Note(Outcome::OldFirmware);
    DimmButtons(1);
    return false;
  }
  return true;
}

// Step 8: both parameter sets from RAM and the stored threshold curve.
void LoadSensorState() {
  Delay(0.1);
  PushGET(RAM, 0);
  Delay(0.1);
  PushGET(RAM, 1);
  Note(Outcome::SensorIdentity, Sensor().szVersion);
  GetEEThreshold();
  Displays().thdArrayDYN = Sensor().thdArrayEE;
}

}  // namespace

LinkOutcome LastLinkOutcome() { return last_outcome; }
bool LinkSetupRunning() { return linking; }

std::int32_t InitRS232(std::int32_t port, std::int32_t baudCode) {
  SetCtrlVal(Session().pPA, MAIN_COMPORT, port);
  std::int32_t result = OpenLine(port, baudCode);
  if (result < 0)
    Report(Outcome::ComError, ComErrorText(result));
  else
    Report(Outcome::InitOk);
  ReportComOpenFailure(port, result);
  return result;
}

std::int32_t InitRS232DataExchange(std::int32_t port) {
  linking = true;
  // Whoever answers now, the sets of the sensor before are no reference.
  ForgetSensorSets();
  WriteDummyFrame(port);
  Delay(0.05);
  std::int32_t result = CheckComLine(port);
  if (result != 1) {
    last_outcome = result < 0 ? LinkOutcome::NoEcho : LinkOutcome::BadEcho;
    OpenConnectionPanelAfterFailure();
  } else {
    Delay(0.05);
    if (GetVERSIONInfo() < static_cast<int>(kVersionTextLength)) {
      last_outcome = LinkOutcome::NoIdentification;
      Note(Outcome::NoFirmwareInfo);
    } else if (!AcceptSeries()) {
      last_outcome = LinkOutcome::OtherSeries;
    } else {
      Delay(0.05);
      result = GetHARDWAREInfo();
      if (result == 0) {
        last_outcome = LinkOutcome::NoHardwareInfo;
        Note(Outcome::NoHardwareInfo);
      } else if (AcceptFirmware()) {
        last_outcome = LinkOutcome::Connected;
        LoadSensorState();
      }
    }
  }
  ShowStatusBoth();
  linking = false;
  return result;
}

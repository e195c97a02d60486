// The serial-device ring of the connection panel and its REFRESH button.
#include "session/com_device_panel.h"

#include <array>
#include <string>
#include <vector>

#include "platform/rs232.h"
#include "platform/serial_devices.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/com_devices.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

constexpr int kMaxPort = 255;

// The devices listed in the ring now; item value i + 1 is devices[i].
std::vector<SerialDeviceInfo> devices;
// The choices in force when the panel opened.
std::array<std::string, kMaxPort + 1> remembered;
bool haveRemembered = false;

int FieldPort() {
  int port = 1;
  GetCtrlVal(Session().pConn, CONN_COMPORT, &port);
  return port;
}

// The ring value of the listed device the port's choice names, or
// kComDeviceAbsent when it is not among them.
int ListedChoice(const std::string& chosen) {
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (chosen == devices[i].path || chosen == devices[i].stablePath ||
        SameSerialDevice(chosen, devices[i].path))
      return static_cast<int>(i) + 1;
  return kComDeviceAbsent;
}

// A stable name without its directory, which is the same for all of them.
std::string ShortName(const std::string& path) {
  const std::string byId = "/dev/serial/by-id/";
  return path.rfind(byId, 0) == 0 ? path.substr(byId.size()) : path;
}

void FillRing(int port) {
  DeleteListItem(Session().pConn, CONN_DEVICE, 0, -1);
  std::string path;
  const int origin = GetComDevicePath(port, &path);
  if (origin == COM_DEVICE_IN_PROCESS) {
    InsertListItem(Session().pConn, CONN_DEVICE, -1, "built-in virtual sensor (no serial device)", kComDeviceFixed);
    SetCtrlVal(Session().pConn, CONN_DEVICE, kComDeviceFixed);
    return;
  }
  if (origin == COM_DEVICE_ENVIRONMENT) {
    const std::string label = path + " - set by QX_COM" + std::to_string(port);
    InsertListItem(Session().pConn, CONN_DEVICE, -1, label.c_str(), kComDeviceFixed);
    SetCtrlVal(Session().pConn, CONN_DEVICE, kComDeviceFixed);
    return;
  }
  const std::string standard = "/dev/ttyS" + std::to_string(port - 1) + " - standard device of COM " +
                               std::to_string(port);
  InsertListItem(Session().pConn, CONN_DEVICE, -1, standard.c_str(), kComDeviceStandard);
  for (std::size_t i = 0; i < devices.size(); ++i)
    InsertListItem(Session().pConn, CONN_DEVICE, -1, ComDeviceLabel(devices[i]).c_str(), static_cast<int>(i) + 1);
  int selected = kComDeviceStandard;
  if (origin == COM_DEVICE_CHOSEN) {
    selected = ListedChoice(path);
    if (selected == kComDeviceAbsent) {
      // "not present" first: a long stable name would hide it at the end.
      const std::string label = "not present: " + ShortName(path);
      InsertListItem(Session().pConn, CONN_DEVICE, 1, label.c_str(), kComDeviceAbsent);
    }
  }
  SetCtrlVal(Session().pConn, CONN_DEVICE, selected);
}

// The operator picked an item: the COM number in the field opens it from
// the next connection attempt on.
void ChooseDevice() {
  const int port = FieldPort();
  int value = kComDeviceStandard;
  GetCtrlVal(Session().pConn, CONN_DEVICE, &value);
  if (value == kComDeviceStandard) SetComDevice(port, "");
  if (value >= 1 && value <= static_cast<int>(devices.size()))
    SetComDevice(port, ComDeviceChoice(devices[static_cast<std::size_t>(value) - 1]).c_str());
  FillRing(port);
}

}  // namespace

void ShowComDevices() {
  devices = ListSerialDevices();
  FillRing(FieldPort());
}

void RememberComDevices() {
  for (int port = 1; port <= kMaxPort; ++port) remembered[static_cast<std::size_t>(port)] = GetComDevice(port);
  haveRemembered = true;
}

void RestoreComDevices() {
  if (!haveRemembered) return;
  for (int port = 1; port <= kMaxPort; ++port)
    SetComDevice(port, remembered[static_cast<std::size_t>(port)].c_str());
}

int CC_DROPComDevice(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) ChooseDevice();
  return 0;
}

int CC_CBTNRefreshDevices(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) ShowComDevices();
  return 0;
}

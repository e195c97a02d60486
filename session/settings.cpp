// Reading and writing the settings file.
#include "session/settings.h"

#include "com232/hardware.h"
#include "com232/link.h"
#include "params/parameter_panels.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/com_devices.h"
#include "session/station_settings.h"
#include "session/publish_panel.h"
#include "shell/panel_handles.h"

std::string appini_pathname;

namespace {

bool GetInt(IniText ini, const char* section, const char* key, int* value) {
  return Ini_GetInt(ini, section, key, value) > 0;
}

void ApplyPlacement(IniText ini) {
  int maximised = 0;
  if (!GetInt(ini, "APPLICATION", "Panel max", &maximised)) return;
  if (maximised == 1) {
    SetPanelAttribute(pPA, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE);
    return;
  }
  int x = 0, y = 0, width = 0, height = 0;
  if (GetInt(ini, "APPLICATION", "Panel pos. x", &x) && GetInt(ini, "APPLICATION", "Panel pos. y", &y))
    SetPanelPos(pPA, y, x);
  if (GetInt(ini, "APPLICATION", "Panel width", &width) &&
      GetInt(ini, "APPLICATION", "Panel height", &height))
    SetPanelSize(pPA, height, width);
}

}  // namespace

void ReadAppVarFromIniFile(ParameterRecord& record, const char* path) {
  StationMqttSettings() = MqttSettings{};
  if (GetFileInfo(path, nullptr) < 0) SetCtrlVal(pConn, CONN_COMPORT, 1);
  IniText ini = Ini_New(0);
  if (Ini_ReadFromFile(ini, path) < 0) {
    SetCtrlVal(pConn, CONN_COMPORT, 1);
    Ini_Dispose(ini);
    return;
  }
  int port = 0, baud = 0;
  if (GetInt(ini, "CONNECTION", "COM Port", &port) && port >= 1 && port <= 255) {
    SetCtrlVal(pConn, CONN_COMPORT, port);
    rs232port = static_cast<std::uint16_t>(port);
  }
  if (GetInt(ini, "CONNECTION", "Baudrate", &baud) && baud >= 0 && baud <= 4) {
    SetCtrlVal(pConn, CONN_BAUD, baud);
    rs232baudrate = static_cast<std::uint16_t>(baud);
  }
  ApplyPlacement(ini);
  ReadComDevices(ini);
  TheStationSettings().Read(ini);
  ReadMqttSection(ini, &StationMqttSettings());
  Ini_Dispose(ini);
  // The baud-rate ring is also the panel field of RS-232-Baudrate.  Until a
  // sensor's parameter set is read, that field names the rate the line runs
  // at, not the record's start value: otherwise the ring would fall back to
  // 19200 and the next close would store that instead of the remembered rate.
  record.RS_232_Baudrate = rs232baudrate;
  SetPanelValues();
}

void WriteAppVarToIniFile(const ParameterRecord& /*record*/, const char* path) {
  int port = 1, baud = 1, zoom = 0, left = 0, top = 0, width = 0, height = 0;
  GetCtrlVal(pConn, CONN_COMPORT, &port);
  GetCtrlVal(pConn, CONN_BAUD, &baud);
  GetPanelAttribute(pPA, ATTR_WINDOW_ZOOM, &zoom);
  GetPanelAttribute(pPA, ATTR_LEFT, &left);
  GetPanelAttribute(pPA, ATTR_TOP, &top);
  GetPanelAttribute(pPA, ATTR_WIDTH, &width);
  GetPanelAttribute(pPA, ATTR_HEIGHT, &height);
  IniText ini = Ini_New(0);
  Ini_PutInt(ini, "CONNECTION", "COM Port", port);
  Ini_PutInt(ini, "CONNECTION", "BAUDRATE", baud);
  Ini_PutInt(ini, "APPLICATION", "Panel max", zoom == VAL_MAXIMIZE ? 1 : 0);
  Ini_PutInt(ini, "APPLICATION", "Panel pos. x", left);
  Ini_PutInt(ini, "APPLICATION", "Panel pos. y", top);
  Ini_PutInt(ini, "APPLICATION", "Panel width ", width);
  Ini_PutInt(ini, "APPLICATION", "Panel height", height);
  Ini_PutInt(ini, "HARDWAREINFO", "Hardware-Type", (HWTYPE >= 1 && HWTYPE <= 3) ? HWTYPE : 0);
  WriteComDevices(ini);
  TheStationSettings().Write(ini);
  WriteMqttSection(ini, StationMqttSettings());
  Ini_WriteToFile(ini, path);
  Ini_Dispose(ini);
  SetFileAttrs(path, -1, -1, 1, -1);
}

// Reading and writing the settings file.
#include "session/settings.h"

#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "params/parameter_panels.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/rs232.h"
#include "platform/toolbox/ini_file_io.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/com_devices.h"
#include "session/mqtt_station.h"
#include "session/settings_file.h"
#include "session/station_settings.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


namespace {

void ApplyPlacement(const SettingsValues& s) {
  if (!s.maximised) return;
  if (*s.maximised == 1) {
    SetPanelAttribute(Session().pPA, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE);
    return;
  }
  if (s.left && s.top) SetPanelPos(Session().pPA, *s.top, *s.left);
  if (s.width && s.height) SetPanelSize(Session().pPA, *s.height, *s.width);
}

}  // namespace

// Read, then parse (settings_file.h), then apply.
void ReadAppVarFromIniFile(ParameterRecord& record, const char* path) {
  StationMqttSettings() = MqttSettings{};
  if (GetFileInfo(path, nullptr) < 0) SetCtrlVal(Session().pConn, CONN_COMPORT, 1);
  std::string bytes;
  if (qx::ini::readBytes(path, bytes) < 0) {
    SetCtrlVal(Session().pConn, CONN_COMPORT, 1);
    return;
  }
  const SettingsValues s = ParseSettingsFile(bytes);
  if (s.port) {
    SetCtrlVal(Session().pConn, CONN_COMPORT, *s.port);
    Sensor().rs232port = static_cast<std::uint16_t>(*s.port);
  }
  if (s.baud) {
    SetCtrlVal(Session().pConn, CONN_BAUD, *s.baud);
    Sensor().rs232baudrate = static_cast<std::uint16_t>(*s.baud);
  }
  ApplyPlacement(s);
  for (const auto& [port, device] : s.comDevices) SetComDevice(port, device.c_str());
  // The station's and the publisher's own sections.
  IniText ini = Ini_New(0);
  if (Ini_ReadFromFile(ini, path) >= 0) {
    TheStationSettings().Read(ini);
    ReadMqttSection(ini, &StationMqttSettings());
  }
  Ini_Dispose(ini);
  // The baud-rate ring is also the panel field of RS-232-Baudrate.  Until a
  // sensor's parameter set is read, that field names the rate the line runs
  // at, not the record's start value: otherwise the ring would fall back to
  // 19200 and the next close would store that instead of the remembered rate.
  record.RS_232_Baudrate = Sensor().rs232baudrate;
  SetPanelValues();
}

void WriteAppVarToIniFile(const ParameterRecord& /*record*/, const char* path) {
  int port = 1, baud = 1, zoom = 0, left = 0, top = 0, width = 0, height = 0;
  GetCtrlVal(Session().pConn, CONN_COMPORT, &port);
  GetCtrlVal(Session().pConn, CONN_BAUD, &baud);
  GetPanelAttribute(Session().pPA, ATTR_WINDOW_ZOOM, &zoom);
  GetPanelAttribute(Session().pPA, ATTR_LEFT, &left);
  GetPanelAttribute(Session().pPA, ATTR_TOP, &top);
  GetPanelAttribute(Session().pPA, ATTR_WIDTH, &width);
  GetPanelAttribute(Session().pPA, ATTR_HEIGHT, &height);
  IniText ini = Ini_New(0);
  Ini_PutInt(ini, "CONNECTION", "COM Port", port);
  Ini_PutInt(ini, "CONNECTION", "BAUDRATE", baud);
  Ini_PutInt(ini, "APPLICATION", "Panel max", zoom == VAL_MAXIMIZE ? 1 : 0);
  Ini_PutInt(ini, "APPLICATION", "Panel pos. x", left);
  Ini_PutInt(ini, "APPLICATION", "Panel pos. y", top);
  Ini_PutInt(ini, "APPLICATION", "Panel width ", width);
  Ini_PutInt(ini, "APPLICATION", "Panel height", height);
  Ini_PutInt(ini, "HARDWAREINFO", "Hardware-Type",
             (Sensor().HWTYPE >= 1 && Sensor().HWTYPE <= 3) ? Sensor().HWTYPE : 0);
  WriteComDevices(ini);
  TheStationSettings().Write(ini);
  WriteMqttSection(ini, StationMqttSettings());
  Ini_WriteToFile(ini, path);
  Ini_Dispose(ini);
  SetFileAttrs(path, -1, -1, 1, -1);
}

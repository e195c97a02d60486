// The link variables, the texts of port errors and whether the line has gone.
#include "com232/link.h"

#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "shell/sensor_buttons.h"
#include "shell/status.h"


long BaudRateFromCode(int code) {
  switch (code) {
    case 0: return 9600;
    case 1: return 19200;
    case 2: return 38400;
    case 3: return 57600;
    case 4: return 115200;
    // An unknown code falls back to 19200, the same as code 1.
    default: return 19200;
  }
}

const char* ComErrorText(int result) {
  switch (result) {
    // These are the platform's negative result codes. Any code not listed here, such as -5, gets
    // the generic text.
    case -1: return "Unknown system error";
    case -2: return "Invalid port number";
    case -3: return "Port is not open";
    case -4: return "Unknown I/0 error";
    case -6: return "No serial port found";
    case -7: return "Cannot open port";
    // Beyond the platform's classic codes: why a device cannot serve as the line.
    case kComPortBusy: return "Port is busy - used by another program";
    case kComNotSerialPort: return "Not a serial port";
    case kComLineLost: return "Port lost - device removed or closed";
    case kComPermissionDenied: return "No permission - sudo usermod -aG dialout $USER, then log in again";
    case -13: return "Invalid parameter";
    case -99: return "Timeout";
    default: return "RS-232 error!";
  }
}

bool ConnectionLost() {
  const int error = GetComLineError(Sensor().rs232port);
  // Both a vanished device and I/O errors count as lost, so reply waits stop early on either.
  return error == kComLineLost || error == kComIoError;
}

std::string LinePortText() {
  std::string text = "COM" + std::to_string(Sensor().rs232port);
  const std::string device = GetComDeviceName(Sensor().rs232port);
  // The device name is appended only when it is not empty. Port 3 without a name gives "COM3".
  return device.empty() ? text : text + " (" + device + ")";
}

std::string ConnectionLostText() {
  return TextOf(Outcome::ConnectionLost, LinePortText());
}

void ReportConnectionLost() {
  Report(Outcome::ConnectionLost, LinePortText());
  // The buttons stay dimmed after the report until a later connection restores them.
  DimmButtons(1);
}

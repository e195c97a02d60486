// The device of each COM port: the choices in the settings file, the labels
// the operator chooses by, the command line's port list and the hint for a
// device the user may not open.
#include "session/com_devices.h"

#include <cstdio>

#include "platform/rs232.h"

namespace {

// Highest COM number scanned by reading, writing and listing; each loop runs from 1 to this value
// inclusive.
constexpr int kMaxPort = 255;

// The settings key of a port, e.g. port 3 gives "COM3".
std::string Key(int port) { return "COM" + std::to_string(port); }

}  // namespace

void ReadComDevices(IniText ini) {
  for (int port = 1; port <= kMaxPort; ++port) {
    std::string path;
    // A value is taken only when it was read, is not empty and starts with '/'; otherwise the
    // port's current device is left as it is.
    if (Ini_GetString(ini, kComDevicesSection, Key(port).c_str(), &path) > 0 && !path.empty() &&
        path.front() == '/')
      SetComDevice(port, path.c_str());
  }
}

void WriteComDevices(IniText ini) {
  for (int port = 1; port <= kMaxPort; ++port) {
    const std::string chosen = GetComDevice(port);
    // Ports with no choice get no key, so an empty choice is never written as an empty value.
    if (!chosen.empty()) Ini_PutString(ini, kComDevicesSection, Key(port).c_str(), chosen.c_str());
  }
}

bool ReadComDevicesFromFile(const char* path) {
  IniText ini = Ini_New(0);
  // The ini object is disposed whether or not the read worked; choices are applied only after a
  // successful read.
  const bool read = Ini_ReadFromFile(ini, path) >= 0;
  if (read) ReadComDevices(ini);
  Ini_Dispose(ini);
  return read;
}

std::string ComDeviceLabel(const SerialDeviceInfo& device) {
  std::string label = device.path + " - " + device.description;
  // The id pair is added only when vendorId is set; productId is not checked.
  if (!device.vendorId.empty()) label += " (" + device.vendorId + ":" + device.productId + ")";
  return label;
}

std::string ComDeviceChoice(const SerialDeviceInfo& device) {
  // Falls back to the plain device path when there is no stable name.
  return device.stablePath.empty() ? device.path : device.stablePath;
}

std::string ComDeviceRoute(int port) {
  std::string path;
  switch (GetComDevicePath(port, &path)) {
    case COM_DEVICE_ENVIRONMENT: return path + " (QX_COM" + std::to_string(port) + ")";
    case COM_DEVICE_CHOSEN: return path + " (chosen)";
    case COM_DEVICE_STANDARD: return path + " (standard)";
    // Any other result of GetComDevicePath lands here.
    default: return "no such COM port";
  }
}

std::string ComDeviceListing() {
  std::string text;
  const auto devices = ListSerialDevices();
  text += devices.empty() ? "No serial devices found.\n" : "Serial devices present:\n";
  for (const SerialDeviceInfo& d : devices) {
    text += "  " + ComDeviceLabel(d) + "\n";
    if (!d.manufacturer.empty() || !d.serialNumber.empty())
      text += "      maker: " + (d.manufacturer.empty() ? "-" : d.manufacturer) +
              ", serial number: " + (d.serialNumber.empty() ? "-" : d.serialNumber) + "\n";
    if (!d.stablePath.empty()) text += "      stable name: " + d.stablePath + "\n";
  }
  std::string routes;
  for (int port = 1; port <= kMaxPort; ++port) {
    std::string path;
    // Only ports that do not open the standard device are listed; with none, the ttyS sentence
    // ends with a period instead of ", except:".
    if (GetComDevicePath(port, &path) != COM_DEVICE_STANDARD)
      routes += "  COM " + std::to_string(port) + ": " + ComDeviceRoute(port) + "\n";
  }
  text += "\nCOM port n opens /dev/ttyS<n-1>";
  text += routes.empty() ? ".\n" : ", except:\n" + routes;
  text += "Choose a device for a COM port on the connection panel (CONNECT), or set QX_COM<n>=PATH.\n";
  return text;
}

void ReportComOpenFailure(int port, int result) {
  // Only a permission failure is reported; other open failures print nothing.
  if (result != kComPermissionDenied) return;
  std::string path;
  // The result is ignored; if no path comes back, "where" stays empty and the message names only
  // the COM number.
  GetComDevicePath(port, &path);
  std::string group = SerialDeviceGroup(path);
  // An empty group or "root" is replaced by "dialout".
  if (group.empty() || group == "root") group = "dialout";
  const std::string where = path.empty() ? "" : " (" + path + ")";
  std::fprintf(stderr,
               "COM %d%s: permission denied.\n"
               "  You may not open this device. Add your user to its group %s:\n"
               "    sudo usermod -aG %s $USER\n"
               "  then log out and in again.\n",
               port, where.c_str(), group.c_str(), group.c_str());
}

// The serial devices present on this machine, so that the operator can pick
// the one a COM port opens by name: the device file, udev's stable name,
// and what the device says it is (USB adapters: product, maker, vendor and
// product id, serial number).
#pragma once

#include <string>
#include <vector>

struct SerialDeviceInfo {
  std::string path;          // the device file, e.g. /dev/ttyUSB0
  std::string stablePath;    // /dev/serial/by-id/... (the same adapter after re-plugging), "" if none
  std::string description;   // "FT232R USB UART", "built-in serial port", ...
  std::string manufacturer;  // USB only, "" otherwise
  std::string vendorId;      // USB only: four hex digits
  std::string productId;     // USB only: four hex digits
  std::string serialNumber;  // USB only, "" when the adapter has none
};

// The devices present, sorted by name (ttyACM0, ttyS0, ttyUSB0, ttyUSB1, ...).
std::vector<SerialDeviceInfo> ListSerialDevices();

namespace qx::com {
// Makes ListSerialDevices read another tree: sysClassTty stands for
// /sys/class/tty and devDir for /dev; "" for both restores them (tests).
void setDeviceTree(const std::string& sysClassTty, const std::string& devDir);
}  // namespace qx::com
// True when the two paths name the same device file (a link and its
// target, or the same path).
bool SameSerialDevice(const std::string& a, const std::string& b);
// The group that owns the device file ("dialout"), "" when unknown.
std::string SerialDeviceGroup(const std::string& path);

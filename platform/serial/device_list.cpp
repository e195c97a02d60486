// The serial devices present, read from sysfs and udev's /dev/serial/by-id.
#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/serial_devices.h"

namespace fs = std::filesystem;

namespace {

// How far above the terminal's device the USB device may lie: ttyUSB sits
// below its interface (two levels), ttyACM is the interface's (one level).
constexpr int kUsbSearchDepth = 4;

// The first line of a sysfs attribute, without trailing blanks; "" if none.
std::string attribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::canonical(path, error);
  return error ? fs::path() : result;
}

// The USB device above a terminal's device, empty when it is not on USB.
fs::path usbDeviceAbove(const fs::path& device) {
  fs::path dir = device;
  for (int level = 0; level <= kUsbSearchDepth && dir.has_relative_path(); ++level) {
    std::error_code error;
    if (fs::exists(dir / "idVendor", error)) return dir;
    dir = dir.parent_path();
  }
  return {};
}

// A ttyS node exists for every port the kernel reserved; type 0 means no
// UART answered there.
bool isEmptySerialSlot(const std::string& name, const fs::path& ttyDir) {
  return name.rfind("ttyS", 0) == 0 && attribute(ttyDir / "type") == "0";
}

void describe(SerialDeviceInfo& info, const fs::path& device) {
  if (fs::path usb = usbDeviceAbove(device); !usb.empty()) {
    info.vendorId = attribute(usb / "idVendor");
    info.productId = attribute(usb / "idProduct");
    info.manufacturer = attribute(usb / "manufacturer");
    info.serialNumber = attribute(usb / "serial");
    info.description = attribute(usb / "product");
    if (info.description.empty()) info.description = "USB serial adapter";
    return;
  }
  // Newer kernels put the serial core's "port" and "ctrl" devices between
  // the terminal and the hardware; the hardware's driver says what it is.
  fs::path hardware = device;
  std::string driver = resolved(hardware / "driver").filename().string();
  for (int level = 0; level < 2 && (driver == "port" || driver == "ctrl"); ++level) {
    hardware = hardware.parent_path();
    driver = resolved(hardware / "driver").filename().string();
  }
  if (driver == "serial8250" || driver == "serial" || driver.empty())
    info.description = "built-in serial port";
  else
    info.description = "serial port (" + driver + ")";
}

// udev's stable names, by the device file they point at.
std::map<fs::path, std::string> stableNames(const fs::path& byId) {
  std::map<fs::path, std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(byId, error)) {
    fs::path target = resolved(entry.path());
    if (!target.empty()) names.emplace(target, entry.path().string());
  }
  return names;
}

// ttyS2 before ttyS10: names compare by their letters, then by their number.
bool byName(const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
  auto split = [](const std::string& path) {
    std::size_t digits = path.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(path[digits - 1]))) --digits;
    std::string number = path.substr(digits);
    number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
    return std::make_tuple(path.substr(0, digits), number.size(), number);
  };
  return split(a.path) < split(b.path);
}

// The tree ListSerialDevices reads: sysfs's tty class and /dev.
std::pair<std::string, std::string>& deviceTree() {
  static std::pair<std::string, std::string> tree{"/sys/class/tty", "/dev"};
  return tree;
}

}  // namespace

namespace qx::com {
void setDeviceTree(const std::string& sysClassTty, const std::string& devDir) {
  deviceTree() = sysClassTty.empty() ? std::make_pair(std::string("/sys/class/tty"), std::string("/dev"))
                                     : std::make_pair(sysClassTty, devDir);
}
}  // namespace qx::com

std::vector<SerialDeviceInfo> ListSerialDevices() {
  const auto [sysClassTty, devDir] = deviceTree();
  std::vector<SerialDeviceInfo> devices;
  const auto stable = stableNames(fs::path(devDir) / "serial" / "by-id");
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sysClassTty, error)) {
    const std::string name = entry.path().filename().string();
    const fs::path device = resolved(entry.path() / "device");
    if (device.empty() || isEmptySerialSlot(name, entry.path())) continue;
    SerialDeviceInfo info;
    info.path = (fs::path(devDir) / name).string();
    if (auto it = stable.find(resolved(info.path)); it != stable.end())
      info.stablePath = it->second;
    describe(info, device);
    devices.push_back(std::move(info));
  }
  std::sort(devices.begin(), devices.end(), byName);
  return devices;
}

bool SameSerialDevice(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

std::string SerialDeviceGroup(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  struct group entry {};
  struct group* found = nullptr;
  std::string buffer(4096, '\0');
  if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return found->gr_name;
}

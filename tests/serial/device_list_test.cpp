// The serial devices present, read from a made-up sysfs and /dev tree with
// the shapes the kernel gives them, and the rule that picks the device a
// COM port opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "platform/serial_devices.h"

namespace fs = std::filesystem;

namespace {

class DeviceTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-devices-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    qx::com::setDeviceTree((root_ / "sys/class/tty").string(), (root_ / "dev").string());
  }
  void TearDown() override {
    qx::com::setDeviceTree("", "");
    fs::remove_all(root_);
  }

  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }
  void Link(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    fs::create_directories(target);
    fs::create_directory_symlink(target, link);
  }
  // A driver directory and the device's link to it.
  void Driver(const fs::path& device, const std::string& bus, const std::string& name) {
    Link(device / "driver", sys() / "bus" / bus / "drivers" / name);
  }
  // /sys/class/tty/<name> with its device, and /dev/<name>.
  fs::path Tty(const std::string& name, const fs::path& device, const char* type = nullptr) {
    fs::path tty = sys() / "class/tty" / name;
    Link(tty / "device", device);
    if (type) Write(tty / "type", type);
    Write(root_ / "dev" / name, "");
    return device;
  }
  void UsbDevice(const fs::path& dir, const char* vendor, const char* product, const char* maker,
                 const char* text, const char* serial) {
    Write(dir / "idVendor", vendor);
    Write(dir / "idProduct", product);
    if (maker) Write(dir / "manufacturer", maker);
    if (text) Write(dir / "product", text);
    if (serial) Write(dir / "serial", serial);
  }
  fs::path sys() const { return root_ / "sys"; }
  fs::path dev(const std::string& name) const { return root_ / "dev" / name; }

  fs::path root_;
};

TEST_F(DeviceTree, ListsTheDevicesPresentWithWhatTheySayTheyAre) {
  const fs::path usb = sys() / "devices/pci0000:00/0000:00:14.0/usb1";
  // An FTDI adapter: ttyUSB sits below its interface, the USB device above.
  UsbDevice(usb / "1-2", "0403", "6001", "FTDI", "FT232R USB UART", "A50285BI");
  Driver(Tty("ttyUSB0", usb / "1-2/1-2:1.0/ttyUSB0"), "usb-serial", "ftdi_sio");
  fs::create_directories(root_ / "dev/serial/by-id");
  fs::create_symlink("../../ttyUSB0", root_ / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  // A CDC-ACM board: the terminal's device is the interface; no serial number, no product text.
  UsbDevice(usb / "1-3", "2341", "0043", "Arduino (www.arduino.cc)", nullptr, nullptr);
  Driver(Tty("ttyACM0", usb / "1-3/1-3:1.0"), "usb", "cdc_acm");
  // A PC's own UART behind the serial core's port and ctrl devices.
  const fs::path pnp = sys() / "devices/pnp0/00:05";
  Driver(pnp, "pnp", "serial");
  Driver(pnp / "00:05:0", "serial-base", "ctrl");
  Driver(Tty("ttyS0", pnp / "00:05:0/00:05:0.0", "4"), "serial-base", "port");
  // Reserved ttyS slots: one with no UART (type 0), two with one.
  const fs::path platform = sys() / "devices/platform/serial8250";
  Driver(Tty("ttyS1", platform / "serial8250:0/serial8250:0.1", "0"), "platform", "serial8250");
  Driver(Tty("ttyS2", platform / "serial8250:0/serial8250:0.2", "4"), "platform", "serial8250");
  Driver(Tty("ttyS10", platform / "serial8250:0/serial8250:0.10", "4"), "platform", "serial8250");
  // An on-chip UART of another kind.
  Driver(Tty("ttyAMA0", sys() / "devices/platform/fe201000.serial"), "amba", "uart-pl011");
  // Virtual consoles and the like have no device.
  fs::create_directories(sys() / "class/tty/tty0");
  fs::create_directories(sys() / "class/tty/console");

  const std::vector<SerialDeviceInfo> devices = ListSerialDevices();
  std::vector<std::string> paths;
  for (const auto& d : devices) paths.push_back(d.path);
  EXPECT_EQ(paths, (std::vector<std::string>{dev("ttyACM0"), dev("ttyAMA0"), dev("ttyS0"), dev("ttyS2"),
                                             dev("ttyS10"), dev("ttyUSB0")}));
  ASSERT_EQ(devices.size(), 6u);

  const SerialDeviceInfo& ftdi = devices[5];
  EXPECT_EQ(ftdi.description, "FT232R USB UART");
  EXPECT_EQ(ftdi.manufacturer, "FTDI");
  EXPECT_EQ(ftdi.vendorId, "0403");
  EXPECT_EQ(ftdi.productId, "6001");
  EXPECT_EQ(ftdi.serialNumber, "A50285BI");
  EXPECT_EQ(ftdi.stablePath, (root_ / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string());
  EXPECT_TRUE(SameSerialDevice(ftdi.stablePath, ftdi.path));

  const SerialDeviceInfo& acm = devices[0];
  EXPECT_EQ(acm.description, "USB serial adapter");
  EXPECT_EQ(acm.vendorId, "2341");
  EXPECT_EQ(acm.productId, "0043");
  EXPECT_EQ(acm.serialNumber, "");
  EXPECT_EQ(acm.stablePath, "");

  EXPECT_EQ(devices[1].description, "serial port (uart-pl011)");
  for (std::size_t i : {2u, 3u, 4u}) {
    EXPECT_EQ(devices[i].description, "built-in serial port") << devices[i].path;
    EXPECT_EQ(devices[i].vendorId, "") << devices[i].path;
  }
  EXPECT_FALSE(SameSerialDevice(devices[2].path, devices[3].path));
}

TEST_F(DeviceTree, AMachineWithoutSerialDevicesListsNone) {
  fs::create_directories(sys() / "class/tty/tty1");
  EXPECT_TRUE(ListSerialDevices().empty());
  qx::com::setDeviceTree((root_ / "no-such-dir").string(), (root_ / "no-dev").string());
  EXPECT_TRUE(ListSerialDevices().empty());
}

// QX_COM<n> wins over the operator's choice, which wins over /dev/ttyS<n-1>;
// an in-process device wins over all of them.
TEST(ComDeviceRule, EnvironmentThenChoiceThenStandard) {
  unsetenv("QX_COM4");
  unsetenv("QX_COM5");
  setenv("QX_COM6", "/tmp/ttyQX", 1);
  ASSERT_EQ(SetComDevice(5, "/dev/serial/by-id/usb-adapter"), 0);
  ASSERT_EQ(SetComDevice(6, "/dev/ttyUSB1"), 0);
  qx::com::setBackendFactory(7, [](int) { return std::unique_ptr<qx::com::Backend>(); });
  struct Case {
    int port;
    int origin;
    const char* path;
  };
  const Case cases[] = {
      {4, COM_DEVICE_STANDARD, "/dev/ttyS3"},
      {5, COM_DEVICE_CHOSEN, "/dev/serial/by-id/usb-adapter"},
      {6, COM_DEVICE_ENVIRONMENT, "/tmp/ttyQX"},
      {7, COM_DEVICE_IN_PROCESS, ""},
      {0, kComInvalidPort, ""},
      {256, kComInvalidPort, ""},
  };
  for (const Case& c : cases) {
    std::string path = "stale";
    EXPECT_EQ(GetComDevicePath(c.port, &path), c.origin) << c.port;
    EXPECT_EQ(path, c.path) << c.port;
  }
  EXPECT_EQ(qx::com::devicePathFor(5), "/dev/serial/by-id/usb-adapter");
  EXPECT_EQ(GetComDevice(6), "/dev/ttyUSB1");  // kept, though QX_COM6 wins

  // Only absolute paths are taken; "" forgets the choice.
  EXPECT_EQ(SetComDevice(5, "ttyUSB0"), kComInvalidParameter);
  EXPECT_EQ(GetComDevice(5), "/dev/serial/by-id/usb-adapter");
  EXPECT_EQ(SetComDevice(256, "/dev/ttyUSB0"), kComInvalidPort);
  EXPECT_EQ(SetComDevice(5, ""), 0);
  EXPECT_EQ(qx::com::devicePathFor(5), "/dev/ttyS4");

  SetComDevice(6, "");
  unsetenv("QX_COM6");
  qx::com::clearBackendFactories();
}

}  // namespace

// The connection panel's serial-device ring: which device a COM number
// opens, the devices present to pick from (a made-up sysfs and /dev tree),
// the choice kept in the settings file across rewrites, DISCARD, a chosen
// adapter that is unplugged, and QX_COM<n> winning.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "platform/serial_devices.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/com_device_panel.h"
#include "session/settings.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/connection/connection_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFtdiId = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

class ComDevices : public Connection {
 protected:
  void SetUp() override {
    Connection::SetUp();
    tree_ = dir() / "tree";
    qx::com::setDeviceTree((tree_ / "sys/class/tty").string(), (tree_ / "dev").string());
    BuiltInPort();
  }
  void TearDown() override {
    Connection::TearDown();
    qx::com::setDeviceTree("", "");
    for (int port = 1; port <= 255; ++port) SetComDevice(port, "");
    ::unsetenv("QX_COM2");
  }

  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }
  // /sys/class/tty/<name> pointing at its device, and /dev/<name>.
  void Tty(const std::string& name, const fs::path& device) {
    fs::create_directories(device);
    fs::create_directories(tree_ / "sys/class/tty" / name);
    fs::create_directory_symlink(device, tree_ / "sys/class/tty" / name / "device");
    Write(Dev(name), "");
  }
  void BuiltInPort() {
    Tty("ttyS0", tree_ / "sys/devices/platform/serial8250/serial8250:0.0");
    Write(tree_ / "sys/class/tty/ttyS0/type", "4");
  }
  void PlugFtdi() {
    const fs::path usb = tree_ / "sys/devices/pci0000:00/usb1/1-2";
    Write(usb / "idVendor", "0403");
    Write(usb / "idProduct", "6001");
    Write(usb / "product", "FT232R USB UART");
    Tty("ttyUSB0", usb / "1-2:1.0/ttyUSB0");
    fs::create_directories(tree_ / "dev/serial/by-id");
    fs::create_symlink("../../ttyUSB0", tree_ / "dev/serial/by-id" / kFtdiId);
  }
  std::string Dev(const std::string& name) const { return (tree_ / "dev" / name).string(); }
  std::string FtdiStable() const { return (tree_ / "dev/serial/by-id" / kFtdiId).string(); }
  std::string FtdiLabel() const { return Dev("ttyUSB0") + " - FT232R USB UART (0403:6001)"; }
  std::string BuiltInLabel() const { return Dev("ttyS0") + " - built-in serial port"; }

  std::vector<std::string> Ring() const { return qx::ui::listLabels(Session().pConn, CONN_DEVICE); }
  // At t: CONNECT, then COM 2 in the COM port field.
  void OpenPanelOnCom2(double t) {
    At(t, "press main 46");
    At(t + 0.1, "set conn 6 2");
  }

  fs::path tree_;
};

TEST_F(ComDevices, ThePickedAdapterIsRememberedByItsStableNameAcrossRewrites) {
  PlugFtdi();
  // A choice for another COM port, made in an earlier run.
  WriteSettingsFile("[CONNECTION]\nCOM Port = 1\n\n[COM DEVICES]\nCOM7 = /dev/ttyACM3\n");
  Boot();
  EXPECT_EQ(GetComDevice(7), "/dev/ttyACM3");
  OpenPanelOnCom2(1.0);
  AtTime(1.5, [this] {
    EXPECT_EQ(Ring(), (std::vector<std::string>{"/dev/ttyS1 - standard device of COM 2", BuiltInLabel(),
                                                FtdiLabel()}));
    EXPECT_EQ(Number(Session().pConn, CONN_DEVICE), kComDeviceStandard);
  });
  At(2.0, "set conn 13 \"" + FtdiLabel() + "\"");
  AtTime(2.5, [this] {
    // Remembered by its stable name, shown by its device file.
    EXPECT_EQ(GetComDevice(2), FtdiStable());
    std::string path;
    EXPECT_EQ(GetComDevicePath(2, &path), COM_DEVICE_CHOSEN);
    EXPECT_EQ(Number(Session().pConn, CONN_DEVICE), 2);
  });
  At(3.0, "close");  // the close writes the settings file whole
  RunUntil(3.5);
  EXPECT_TRUE(SettingsHold("[COM DEVICES]"));
  EXPECT_TRUE(SettingsHold("COM7 = /dev/ttyACM3"));
  // This stable name (in the test's directory) is longer than 80
  // characters: the file holds it in "COM2 LineNNNN" parts.
  ASSERT_GT(FtdiStable().size(), 80u);
  // The section comes after the three the file always had.
  const std::string text = SettingsFile();
  EXPECT_LT(text.find("[HARDWAREINFO]"), text.find("[COM DEVICES]"));

  // The next start reads the choices back, the long one joined again.
  SetComDevice(2, "");
  SetComDevice(7, "");
  ReadAppVarFromIniFile(Sensor().parameter, Session().appini_pathname.c_str());
  EXPECT_EQ(GetComDevice(2), FtdiStable());
  EXPECT_EQ(GetComDevice(7), "/dev/ttyACM3");
}

TEST_F(ComDevices, AFileWithoutChoicesIsWrittenAsItAlwaysWas) {
  Boot();
  At(1.0, "close");
  RunUntil(1.5);
  EXPECT_EQ(SettingsFile().find("COM DEVICES"), std::string::npos);
}

TEST_F(ComDevices, RefreshListsAnAdapterPluggedInWhileThePanelIsOpen) {
  Boot();
  OpenPanelOnCom2(1.0);
  AtTime(1.5, [this] {
    EXPECT_EQ(Ring(), (std::vector<std::string>{"/dev/ttyS1 - standard device of COM 2", BuiltInLabel()}));
    PlugFtdi();
  });
  At(2.0, "press conn 14");
  RunUntil(2.5);
  EXPECT_EQ(Ring().back(), FtdiLabel());
}

TEST_F(ComDevices, DiscardReturnsToTheChoicesFromBeforeThePanelOpened) {
  PlugFtdi();
  WriteSettingsFile("[CONNECTION]\nCOM Port = 1\n\n[COM DEVICES]\nCOM3 = /dev/ttyACM0\n");
  Boot();
  OpenPanelOnCom2(1.0);
  At(1.5, "set conn 13 \"" + FtdiLabel() + "\"");
  At(1.8, "set conn 6 3");
  At(2.0, "set conn 13 \"/dev/ttyS2 - standard device of COM 3\"");
  AtTime(2.5, [this] {
    EXPECT_EQ(GetComDevice(2), FtdiStable());
    EXPECT_EQ(GetComDevice(3), "");
  });
  At(3.0, "press conn 10");
  RunUntil(3.5);
  EXPECT_EQ(GetComDevice(2), "");
  EXPECT_EQ(GetComDevice(3), "/dev/ttyACM0");
}

TEST_F(ComDevices, AChosenAdapterThatIsUnpluggedShowsAsNotPresent) {
  WriteSettingsFile("[CONNECTION]\nCOM Port = 1\n\n[COM DEVICES]\nCOM2 = /dev/serial/by-id/usb-gone\n");
  Boot();
  OpenPanelOnCom2(1.0);
  RunUntil(1.5);
  EXPECT_EQ(Ring(), (std::vector<std::string>{"/dev/ttyS1 - standard device of COM 2",
                                              "not present: usb-gone", BuiltInLabel()}));
  EXPECT_EQ(Number(Session().pConn, CONN_DEVICE), kComDeviceAbsent);
  // Picking the standard device forgets the choice.
  At(2.0, "set conn 13 \"/dev/ttyS1 - standard device of COM 2\"");
  RunUntil(2.5);
  EXPECT_EQ(GetComDevice(2), "");
  EXPECT_EQ(Ring().size(), 2u);
}

TEST_F(ComDevices, TheEnvironmentAndAnInProcessDeviceWinAndSaySo) {
  PlugFtdi();
  ::setenv("QX_COM2", "/tmp/ttyQX", 1);
  WriteSettingsFile("[CONNECTION]\nCOM Port = 1\n\n[COM DEVICES]\nCOM2 = /dev/ttyUSB0\n");
  Boot();
  At(1.0, "press main 46");  // COM 1: the test's virtual sensor
  AtTime(1.09, [this] {
    EXPECT_EQ(Ring(), (std::vector<std::string>{"built-in virtual sensor (no serial device)"}));
  });
  At(1.1, "set conn 6 2");
  RunUntil(1.5);
  EXPECT_EQ(Ring(), (std::vector<std::string>{"/tmp/ttyQX - set by QX_COM2"}));
  EXPECT_EQ(GetComDevice(2), "/dev/ttyUSB0");  // kept for a run without QX_COM2
}

}  // namespace

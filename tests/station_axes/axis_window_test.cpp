// What the station window hands its children: an axis' window gets its own
// settings file naming its line, with everything else in that file kept,
// and the reference run gets each axis' own baud rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "station_window/axis_windows.h"
#include "station_window/station_reference.h"
#include "tests/support/program_dir.h"

namespace {

namespace fs = std::filesystem;
using qx::station_window::AxisWindowStart;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The axis' window opens the axis' COM port at the axis' baud rate, beside
// the station's window; what the operator set in that window before (its
// size, its broker, its chosen devices) stays.
TEST(AxisWindowSettings, NameTheLineAndKeepTheRest) {
  const fs::path dir = MakeProgramDir("qx-axis-window");
  AxisWindowStart start;
  start.axis = 1;
  start.com = 7;
  start.device = "/dev/ttyUSB3";
  start.baud = 57600;
  start.settings = (dir / "QX-Station-Axis2.ini").string();
  start.left = 820;
  start.top = 40;
  std::ofstream(start.settings, std::ios::binary)
      << "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n\r\n[APPLICATION]\r\nPanel width  = 900\r\n\r\n"
      << "[MQTT]\r\nBroker = mqtt://127.0.0.1:1883\r\n\r\n[COM DEVICES]\r\nCOM4 = /dev/ttyUSB9\r\n\r\n";
  ASSERT_TRUE(qx::station_window::PrepareAxisSettings(start));
  const std::string text = ReadFile(start.settings);
  for (const char* line : {"COM Port = 7\r\n", "BAUDRATE = 3\r\n", "Panel pos. x = 820\r\n", "Panel pos. y = 40\r\n",
                           "Panel max = 0\r\n", "Panel width = 900\r\n", "Broker = mqtt://127.0.0.1:1883\r\n",
                           "COM4 = /dev/ttyUSB9\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  struct Rate {
    long baud;
    const char* code;
  };
  for (const Rate& r : std::vector<Rate>{{9600, "BAUDRATE = 0"}, {38400, "BAUDRATE = 2"}, {115200, "BAUDRATE = 4"}}) {
    start.baud = r.baud;
    ASSERT_TRUE(qx::station_window::PrepareAxisSettings(start));
    EXPECT_NE(ReadFile(start.settings).find(r.code), std::string::npos) << r.baud;
  }

  // A settings file that cannot be read is not replaced by one with less.
  start.settings = dir.string();
  EXPECT_FALSE(qx::station_window::PrepareAxisSettings(start));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(AxisWindowSettings, EachWindowHasItsOwnFile) {
  AxisWindowStart start;
  start.axis = 2;
  start.settings = "/data/QX-Station-Axis3.ini";
  EXPECT_EQ(qx::station_window::AxisWindowArguments(start),
            (std::vector<std::string>{"--settings", "/data/QX-Station-Axis3.ini", "--station-axis", "3"}));
}

// Every axis' --port is followed by its own --baud, in the order of the
// axes, so the command line's station pairs them alike.
TEST(ReferenceRun, EachAxisAtItsOwnRate) {
  const std::vector<std::string> args = qx::station_window::ReferenceArguments(
      {{"/dev/ttyS1", 19200}, {"/dev/ttyS2", 57600}, {"/dev/ttyS3", 115200}}, 5250.5, "/data/QX-Station.ini");
  EXPECT_EQ(args, (std::vector<std::string>{"--port", "/dev/ttyS1", "--baud", "19200", "--port", "/dev/ttyS2",
                                            "--baud", "57600", "--port", "/dev/ttyS3", "--baud", "115200",
                                            "reference", "--diameter", "5250.5", "--station",
                                            "/data/QX-Station.ini"}));
}

}  // namespace

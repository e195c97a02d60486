// STATION RUN refuses a station whose axes would share a line: an axis on
// the device the window is connected on (under its own COM number or
// another), a COM port named twice, two COM ports that open one device.
// Two programs on one line would each take the other's replies.  The
// application in the test's process, connected on COM 1 to qx-sensor-sim.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/station_slot.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "station_window/station_panel.h"
#include "tests/support/program_dir.h"
#include "tests/support/pty_app.h"

namespace {

namespace fs = std::filesystem;
using qx::station_window::WindowStation;

// The window on COM 1, its station panel attached; COM4 names the window's
// own device under another number, COM5 and COM6 one other device.
class StationRefusals : public PtyApp {
 protected:
  void OpenWithDevices() {
    ASSERT_EQ(StartApp(), 0);
    ASSERT_TRUE(RunUntilTrue([] { return !GetComDeviceName(1).empty(); })) << "the window did not open COM 1";
    ASSERT_TRUE(WindowStation().Attach(StationSlot()));
    other = (dir() / "other-device").string();
    std::ofstream(other) << "";
    ::setenv("QX_COM4", link().c_str(), 1);
    ::setenv("QX_COM5", other.c_str(), 1);
    ::setenv("QX_COM6", other.c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"QX_COM4", "QX_COM5", "QX_COM6"}) ::unsetenv(name);
    PtyApp::TearDown();
  }
  std::string other;
};

TEST_F(StationRefusals, EveryAxisNeedsALineOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDevices());
  auto& station = WindowStation();
  struct Case {
    int com1, com2, com3;
    std::string says;
  };
  const std::vector<Case> cases = {
      {1, 5, 0, "COM1 is the window's own line"},
      {5, 4, 0, "COM4 is the window's own line"},
      {5, 5, 0, "COM5 is named twice"},
      {5, 6, 0, "COM6 opens " + other + ", the device of axis 1 too"},
      {5, 7, 6, "COM6 opens " + other + ", the device of axis 1 too"},
  };
  for (const Case& c : cases) {
    SetCtrlVal(station.panel(), STATION_COM_1, c.com1);
    SetCtrlVal(station.panel(), STATION_COM_2, c.com2);
    SetCtrlVal(station.panel(), STATION_COM_3, c.com3);
    station.Run();
    EXPECT_EQ(Text(station.panel(), STATION_STATUS).rfind(c.says, 0), 0u)
        << c.com1 << " " << c.com2 << " " << c.com3 << ": " << Text(station.panel(), STATION_STATUS);
    EXPECT_FALSE(station.run().running());
  }
  station.ShutDown();
}

// SET UP and REFERENCE take the same lines as STATION RUN, so the same
// rules hold before any process starts: a row with no COM port, the
// window's own line, a port named twice, two ports of one device.  A
// refused SET UP leaves its toggle off and no window open.
TEST_F(StationRefusals, SetUpAndReferenceNeedALineOfTheirOwn) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDevices());
  auto& station = WindowStation();
  enum class Press { SetUp1, SetUp3, Reference };
  struct Case {
    Press press;
    int com1, com2, com3;
    std::string says;
  };
  const std::vector<Case> cases = {
      {Press::SetUp3, 5, 6, 0, "AXIS 3 has no COM port: name one first."},
      {Press::SetUp1, 1, 5, 0, "COM1 is the window's own line"},
      {Press::SetUp1, 4, 5, 0, "COM4 is the window's own line"},
      {Press::Reference, 1, 5, 0, "COM1 is the window's own line"},
      {Press::Reference, 5, 5, 0, "COM5 is named twice"},
      {Press::Reference, 5, 6, 0, "COM6 opens " + other + ", the device of axis 1 too"},
  };
  for (const Case& c : cases) {
    SetCtrlVal(station.panel(), STATION_COM_1, c.com1);
    SetCtrlVal(station.panel(), STATION_COM_2, c.com2);
    SetCtrlVal(station.panel(), STATION_COM_3, c.com3);
    const int toggle = c.press == Press::SetUp3 ? STATION_SETUP_3 : STATION_SETUP_1;
    if (c.press == Press::Reference) {
      station.Reference();
    } else {
      SetCtrlVal(station.panel(), toggle, 1);
      station.SetUp(c.press == Press::SetUp3 ? 2 : 0, true);
    }
    EXPECT_EQ(Text(station.panel(), STATION_STATUS).rfind(c.says, 0), 0u)
        << c.com1 << " " << c.com2 << " " << c.com3 << ": " << Text(station.panel(), STATION_STATUS);
    int on = 1;
    GetCtrlVal(station.panel(), toggle, &on);
    EXPECT_EQ(on, 0) << "a refused SET UP leaves its toggle off";
    EXPECT_FALSE(station.windows().any());
    EXPECT_FALSE(station.calibrating());
  }
  station.ShutDown();
}

// A capture is always a new file: a later STATION RUN of the same window
// takes the next base name whose axis captures are all free.
TEST(StationCaptures, EachRunGetsFreeNames) {
  const fs::path dir = MakeProgramDir("qx-station-capture");
  const std::string base = (dir / "line.qxcap").string();
  const auto touch = [](const std::string& path) { std::ofstream(path) << ""; };
  EXPECT_EQ(qx::station_window::FreeCaptureBase("", 2), "") << "no --capture, no captures";
  EXPECT_EQ(qx::station_window::FreeCaptureBase(base, 2), base);
  touch(base + ".axis3");
  EXPECT_EQ(qx::station_window::FreeCaptureBase(base, 2), base) << "a station of two leaves axis3 alone";
  EXPECT_EQ(qx::station_window::FreeCaptureBase(base, 3), base + "-2");
  touch(base + ".axis1");
  touch(base + "-2.axis2");
  EXPECT_EQ(qx::station_window::FreeCaptureBase(base, 2), base + "-3");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

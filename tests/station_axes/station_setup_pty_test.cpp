// The station window's own set-up of its axes against two qx-sensor-sim on
// pseudo-terminals: SET UP opens an axis in a window of its own (the
// program again, on the axis' line at the axis' baud rate, with a settings
// file of its own), which names its sensor on the station panel; one owner
// per line (STATION RUN and REFERENCE refused while an axis' window is
// open, SET UP and REFERENCE while the station runs); the axes' windows
// close with the station's window; REFERENCE writes the offsets the
// command line's reference writes, and is refused with the reason when an
// axis is silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/qx_uir.h"
#include "tests/station_axes/station_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/snapshot.h"

namespace {

using namespace station_test;

std::string Status(const fs::path& snapshot) {
  return Control(ReadSnapshot(snapshot), "station", STATION_STATUS).value("value").toString().toStdString();
}

int Value(const fs::path& snapshot, int control) {
  return Control(ReadSnapshot(snapshot), "station", control).value("value").toInt();
}

// One row of the values table: QUANTITY, SENSOR, VALUE, OFFSET, STATE.
std::vector<std::string> Row(const fs::path& snapshot, int row) {
  const QJsonObject table = Control(ReadSnapshot(snapshot), "station", STATION_VALUES);
  std::vector<std::string> out;
  for (const auto& t : table.value("cells").toArray().at(row - 1).toObject().value("texts").toArray())
    out.push_back(t.toString().toStdString());
  return out;
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), with);
  return text;
}

// The "Offset = " of one axis in a station file, as written.
std::string OffsetOf(const std::string& file, int axis) {
  const std::string text = ReadFile(file);
  const std::size_t section = text.find("[Axis " + std::to_string(axis) + "]");
  if (section == std::string::npos) return {};
  const std::size_t at = text.find("Offset = ", section);
  return at == std::string::npos ? std::string() : text.substr(at + 9, text.find('\r', at) - at - 9);
}

class StationSetUp : public Station {};

// Axis 2's sensor runs at 57600 baud: its row says so, and both its window
// and its STATION RUN stream reach it at that rate.  Each refusal is shown
// where the operator looks, the action that follows each is what the
// operator asked for.
TEST_F(StationSetUp, EachAxisInItsOwnWindowOneOwnerPerLine) {
  SensorOptions options;
  options.seconds = 120;
  ASSERT_TRUE(sensors[0].Start(Link(0), options));
  options.more = {"--baud", "3"};
  ASSERT_TRUE(sensors[1].Start(Link(1), options));
  for (SensorProcess& s : sensors) ASSERT_TRUE(s.WaitForLink(true));

  struct Step {
    double at;
    std::string action;
    std::string snapshot;  // taken just after the action, when named
    std::string says;      // the status then begins so
  };
  const std::vector<Step> steps = {
      {0.5, "press main 120", "", ""},
      {0.6, "set station 18 57600", "", ""},
      {0.8, "press station 20", "", ""},
      {1.0, "press station 21", "", ""},
      {6.0, "snapshot", "open", ""},
      {6.1, "press station 7", "run-refused", "AXIS 1 is open in its own window (SET UP) on " + Link(0)},
      {6.3, "press station 24", "reference-refused", "AXIS 1 is open in its own window (SET UP)"},
      {6.5, "press station 20", "one-closing", "AXIS 1 (COM2): its window is closing."},
      {8.0, "press station 7", "still-refused", "AXIS 2 is open in its own window (SET UP) on " + Link(1)},
      {8.2, "press station 21", "", ""},
      {9.7, "press station 7", "", ""},
      {10.0, "press station 20", "setup-refused", "STATION RUN has the axes' lines: STOP the station first"},
      {10.2, "press station 24", "reference-in-run", "STATION RUN has the axes' lines: STOP the station first"},
      {12.5, "snapshot", "values", ""},
      {12.7, "press station 8", "", ""},
      {13.0, "press station 20", "", ""},
      {16.5, "snapshot", "again", ""},
      {17.0, "close", "", ""},
  };
  std::string script;
  for (const Step& s : steps) {
    const std::string snap = In((s.snapshot + ".json").c_str());
    if (s.action == "snapshot") {
      script += std::to_string(s.at) + " snapshot " + snap + "\n";
      continue;
    }
    script += std::to_string(s.at) + " " + s.action + "\n";
    if (!s.snapshot.empty()) script += std::to_string(s.at + 0.1) + " snapshot " + snap + "\n";
  }
  const pid_t window = StartWindow(script, {}, {"--capture", In("line.qxcap")});
  ASSERT_GT(window, 0);
  // Once axis 1's window is open again, its settings file is taken away:
  // only that window closing as the operator would writes it again.
  const std::string axis1 = InBin("QX-Station-Axis1.ini");
  for (int i = 0; i < 400 && !fs::exists(In("again.json")); ++i) ::usleep(50000);
  ASSERT_TRUE(fs::exists(In("again.json"))) << ReadFile(In("window.err"));
  fs::remove(axis1);
  ASSERT_TRUE(ReapChild(window, 40)) << ReadFile(In("window.err"));

  for (const Step& s : steps)
    if (!s.says.empty())
      EXPECT_EQ(Status(In((s.snapshot + ".json").c_str())).rfind(s.says, 0), 0u)
          << s.action << " at " << s.at << ": " << Status(In((s.snapshot + ".json").c_str()));

  EXPECT_EQ(Status(In("again.json")).rfind("AXIS 1 (COM2) is connected to M-OPT-QX-25", 0), 0u)
      << "SET UP again after the run: " << Status(In("again.json"));

  // Both windows named their sensors, axis 2's at its own rate.
  const fs::path open = In("open.json");
  EXPECT_EQ(Value(open, STATION_SETUP_1), 1);
  EXPECT_EQ(Value(open, STATION_SETUP_2), 1);
  EXPECT_EQ(Value(open, STATION_BAUD_2), 57600);
  for (int row : {1, 2}) {
    const std::string sensor = Row(open, row)[1];
    EXPECT_EQ(sensor.rfind("COM" + std::to_string(row + 1) + "  M-OPT-QX-25", 0), 0u) << sensor;
  }
  // Each window has a settings file of its own naming its line.
  const std::string axis2 = ReadFile(InBin("QX-Station-Axis2.ini"));
  EXPECT_NE(axis2.find("COM Port = 3\r\n"), std::string::npos) << axis2;
  EXPECT_NE(axis2.find("BAUDRATE = 3\r\n"), std::string::npos) << axis2;
  EXPECT_EQ(ReadFile(InBin("QX-Vizoz.ini")).find("BAUDRATE = 3"), std::string::npos) << "the station's own file";
  // The station's file keeps each row's line.
  const std::string station = ReadFile(InBin("QX-Station.ini"));
  EXPECT_NE(station.find("[Axis 2]\r\nOffset = 0.000\r\nPort = 3\r\nBaud = 57600\r\n"), std::string::npos) << station;

  // STATION RUN after the windows closed: both axes measured, axis 2's
  // stream at 57600 baud as its capture tells.
  for (int row : {1, 2}) {
    const std::string width = Row(In("values.json"), row)[2];
    EXPECT_GT(std::atof(width.c_str()), 0.0) << "axis " << row << ": " << width;
  }
  const ChildResult info = Run({"--replay", In("line.qxcap.axis2"), "info"});
  EXPECT_NE(info.out.find("Line: " + Link(1) + " at 57600 baud"), std::string::npos) << info.out << info.err;

  // Axis 1's window closed with the station's window: its settings written
  // as an operator's close writes them, and its line free again.
  EXPECT_TRUE(fs::exists(axis1)) << "axis 1's window did not close as the operator would";
  const ChildResult identify = Run({"--port", Link(0), "identify"});
  EXPECT_EQ(identify.exitCode, 0) << identify.err;
}

// The same rod in both beams (objects of 800 and 880 pixels, no noise):
// REFERENCE on the panel writes the very offsets the command line's
// reference writes, and shows them.
TEST_F(StationSetUp, ReferenceWritesWhatTheCommandLineWrites) {
  StartSensor(0, 800, {"--noise", "0"});
  StartSensor(1, 880, {"--noise", "0"});
  const ChildResult cli = Station2({"reference", "--diameter", "5250"});
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  const std::string one = OffsetOf(In("QX-Station.ini"), 1), two = OffsetOf(In("QX-Station.ini"), 2);
  ASSERT_FALSE(one.empty());
  EXPECT_NE(one, two) << "two objects, two offsets";

  const std::string script = Replace(
      "0.5 press main 120\n0.6 set station 23 5250\n0.8 press station 24\n6.0 snapshot {DIR}/ref.json\n6.3 close\n",
      "{DIR}", dir.string());
  ASSERT_TRUE(RunWindow(script)) << ReadFile(In("window.err"));
  EXPECT_EQ(OffsetOf(InBin("QX-Station.ini"), 1), one);
  EXPECT_EQ(OffsetOf(InBin("QX-Station.ini"), 2), two);
  EXPECT_EQ(Status(In("ref.json")).rfind("REFERENCE on a rod of 5250.000 µm: offsets [µm] AXIS 1 " + one +
                                          ", AXIS 2 " + two,
                                          0),
            0u)
      << Status(In("ref.json"));
  EXPECT_EQ(Row(In("ref.json"), 1)[3], one) << "the panel shows the offsets";
  EXPECT_EQ(Row(In("ref.json"), 2)[3], two);
}

// Axis 2's sensor is silent: REFERENCE is refused with the command line's
// reason and the offsets of the last calibration stay.
TEST_F(StationSetUp, ReferenceRefusedWhenAnAxisIsSilent) {
  StartSensor(0, 800);
  SensorOptions silent;
  silent.more = {"--fault", "no-answer"};
  ASSERT_TRUE(sensors[1].Start(Link(1), silent));
  ASSERT_TRUE(sensors[1].WaitForLink(true));
  fs::create_directories(dir / "bin");
  std::ofstream(InBin("QX-Station.ini"), std::ios::binary)
      << "[Station]\r\nAxes = 2\r\n\r\n[Axis 1]\r\nOffset = 1.500\r\n\r\n[Axis 2]\r\nOffset = 2.500\r\n\r\n";
  const std::string script = Replace(
      "0.5 press main 120\n0.6 set station 23 5250\n0.8 press station 24\n8.0 snapshot {DIR}/ref.json\n8.3 close\n",
      "{DIR}", dir.string());
  ASSERT_TRUE(RunWindow(script)) << ReadFile(In("window.err"));
  EXPECT_EQ(Status(In("ref.json")),
            "REFERENCE refused: axis 2 (" + Link(1) + ") gave 0 of 50 readings; the station file is unchanged.");
  EXPECT_EQ(OffsetOf(InBin("QX-Station.ini"), 1), "1.500");
  EXPECT_EQ(OffsetOf(InBin("QX-Station.ini"), 2), "2.500");
  EXPECT_EQ(Row(In("ref.json"), 1)[3], "1.500") << "the panel shows the offsets kept";
}

}  // namespace

namespace {

// The command line's station takes one --baud per --port, in order: each
// axis is reached at its own rate.
TEST_F(StationSetUp, TheCommandLineTakesARatePerAxis) {
  SensorOptions options;
  ASSERT_TRUE(sensors[0].Start(Link(0), options));
  options.more = {"--baud", "3"};
  ASSERT_TRUE(sensors[1].Start(Link(1), options));
  for (SensorProcess& s : sensors) ASSERT_TRUE(s.WaitForLink(true));
  const ChildResult r = Run({"--port", Link(0), "--baud", "19200", "--port", Link(1), "--baud", "57600", "identify"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Axis 2: " + Link(1) + "\nIdentification: M-OPT-QX-25"), std::string::npos) << r.out;
  const ChildResult one = Run({"--port", Link(0), "--port", Link(1), "--baud", "19200", "identify"});
  EXPECT_NE(one.exitCode, 0) << "one rate for both: axis 2 does not answer at 19200";
  EXPECT_NE(one.out.find("Axis 2: " + Link(1) + "\nMISSING"), std::string::npos) << one.out;
}

}  // namespace

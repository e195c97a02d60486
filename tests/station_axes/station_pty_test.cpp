// The station's command line against two qx-sensor-sim on pseudo-terminals,
// each with an object of known width standing in its beam and measuring
// widths (Eval-Mode 2, sent with the program's own `send`): every row of
// the station record holds both widths near the known ones, their mean as
// the diameter and their difference as the ovality; a silent sensor leaves
// its axis marked missing while the other goes on; a reference rod sets the
// offsets.  The program runs as a child with no display in its environment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "resources/qx_uir.h"
#include "tests/publish/broker.h"
#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"
#include "tests/support/snapshot.h"
#include "tests/station_axes/station_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace station_test;

// A record row of the sensors of 800 and 880 pixels: ten columns, the
// diameter their mean, the ovality their difference, 80 pixels apart.
void ExpectPairOf800And880(const std::vector<std::string>& row) {
  ASSERT_EQ(row.size(), 10u);
  const double w1 = Number(row[1]), w2 = Number(row[2]);
  EXPECT_NEAR(Number(row[3]), (w1 + w2) / 2, 0.0005);
  EXPECT_NEAR(Number(row[4]), std::abs(w1 - w2), 0.0005);
  EXPECT_NEAR(w2 - w1, 80 * kPitch, 2 * kEdgeSlack);
}

// The window's STATION panel over the same two sensors: RUN on both axes,
// RECORD writes the station record file the command line writes, EXPORT
// CSV the pairs, the panel shows both widths with their mean and
// difference, and --capture gives each axis a capture of its own.
constexpr const char* kWindowScript =
    "0.5 press main 120\n"
    "0.8 press station 7\n"
    "3.9 answer file {DIR}/window.txt\n"
    "4.0 press station 9\n"
    "7.0 press station 9\n"
    "7.4 answer file {DIR}/pairs.csv\n"
    "7.5 press station 10\n"
    "7.8 snapshot {DIR}/snap.json\n"
    "8.0 press station 8\n"
    "8.5 close\n";

std::string Script(const std::string& dir) {
  std::string s = kWindowScript;
  for (std::size_t at; (at = s.find("{DIR}")) != std::string::npos;) s.replace(at, 5, dir);
  return s;
}

// Edges lie where the profile crosses the threshold, a little outside the
// object's own edges, by the same few pixels on every sensor of a model: a
// station calibration takes that out (below).  Without it the widths read
// that much more, the ovality is the difference all the same, and every
// row's diameter and ovality are its widths' mean and difference.
TEST_F(Station, RecordGivesDiameterAndOvalityOfTwoAxes) {
  StartSensor(0, 800);
  StartSensor(1, 880);
  const ChildResult r = Station2({"record", "--samples", "5", "--interval", "0.2", "--out", In("station.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Record rec = ReadRecord(In("station.txt"));
  ASSERT_GE(rec.header.size(), 11u);
  EXPECT_EQ(rec.header[0], "Station record");
  EXPECT_EQ(rec.header[6].rfind("Axis 1:\t" + Link(0) + "\tM-OPT-QX-25", 0), 0u) << rec.header[6];
  EXPECT_EQ(rec.header[7].rfind("Axis 2:\t" + Link(1) + "\tM-OPT-QX-25", 0), 0u) << rec.header[7];
  EXPECT_EQ(rec.header.back(),
            "TIME[s]\tAXIS 1[um]\tAXIS 2[um]\tDIAMETER[um]\tOVALITY[um]\tGAP[ms]\tAXIS 1\tAXIS 2\tDIAMETER\tOVALITY");
  ASSERT_EQ(rec.rows.size(), 5u);
  EXPECT_TRUE(rec.notes.empty());
  // One RUN cycle at 19200 baud: a 36-byte request and a 36-byte reply.
  const double cycleMs = 1000.0 * 2 * 36 * 10 / 19200.0;
  for (const auto& row : rec.rows) {
    ASSERT_NO_FATAL_FAILURE(ExpectPairOf800And880(row));
    EXPECT_LE(Number(row[5]), 2 * cycleMs) << "frames paired across more than a cycle";
    EXPECT_EQ(row[6], "-") << "no band in the station file";
  }
}

// A reference rod of 840 pixels (5250 µm) in both beams sets the offsets;
// then objects of 800 and 880 pixels (5000 and 5500 µm): the station reads
// them, their diameter 5250 and their ovality 500, and tests them against
// the bands of the station file.
TEST_F(Station, CalibratedStationMeasuresKnownWidths) {
  StartSensor(0, 840);
  StartSensor(1, 840);
  ChildResult r = Station2({"reference", "--diameter", "5250", "--samples", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Axis 1: " + Link(0) + "\tOffset[um] "), std::string::npos) << r.out;
  const std::string station = ReadFile(In("QX-Station.ini"));
  EXPECT_NE(station.find("[Axis 1]\r\nOffset = "), std::string::npos) << station;
  EXPECT_NE(station.find("[Axis 2]\r\nOffset = "), std::string::npos) << station;
  std::ofstream(In("QX-Station.ini"), std::ios::app | std::ios::binary)
      << "[Diameter]\r\nLower = 5240\r\nUpper = 5260\r\n\r\n[Ovality]\r\nUpper = 480\r\n\r\n";
  for (SensorProcess& s : sensors) s.Stop();
  StartSensor(0, 800);
  StartSensor(1, 880);
  r = Station2({"record", "--samples", "3", "--interval", "0.2", "--out", In("station.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Record rec = ReadRecord(In("station.txt"));
  ASSERT_EQ(rec.rows.size(), 3u);
  EXPECT_NE(rec.header[6].find("Offset[um] -"), std::string::npos) << "the widths read more before: " << rec.header[6];
  const double diameter = (800 + 880) / 2.0 * kPitch, ovality = (880 - 800) * kPitch;
  for (const auto& row : rec.rows) {
    EXPECT_NEAR(Number(row[1]), 800 * kPitch, 2 * kEdgeSlack);
    EXPECT_NEAR(Number(row[2]), 880 * kPitch, 2 * kEdgeSlack);
    EXPECT_NEAR(Number(row[3]), diameter, 2 * kEdgeSlack);
    EXPECT_NEAR(Number(row[4]), ovality, 4 * kEdgeSlack);
    EXPECT_EQ(row[8], std::abs(Number(row[3]) - diameter) <= 10 ? "OK" : "NOK");
    EXPECT_EQ(row[9], "NOK") << "an ovality of about 500 is over 480";
  }
}

// Axis 2's sensor never answers: it is named missing in the header and in
// every row, no diameter is made up, axis 1 is recorded all the same, and
// the exit status says an axis was missing.
TEST_F(Station, ASilentSensorLeavesItsAxisMissing) {
  StartSensor(0, 800);
  SensorOptions silent;
  silent.more = {"--fault", "no-answer"};
  ASSERT_TRUE(sensors[1].Start(Link(1), silent));
  ASSERT_TRUE(sensors[1].WaitForLink(true));
  const ChildResult r = Station2({"record", "--samples", "4", "--interval", "0.2", "--out", In("station.txt")});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_NE(r.err.find("axis 2"), std::string::npos) << r.err;
  const Record rec = ReadRecord(In("station.txt"));
  ASSERT_GE(rec.header.size(), 8u);
  EXPECT_EQ(rec.header[7].rfind("Axis 2:\t" + Link(1) + "\tMISSING", 0), 0u) << rec.header[7];
  ASSERT_EQ(rec.rows.size(), 4u);
  for (const auto& row : rec.rows) {
    EXPECT_GT(Number(row[1]), 800 * kPitch);
    EXPECT_EQ(row[2], "MISSING");
    EXPECT_EQ(row[3], "-");
    EXPECT_EQ(row[4], "-");
    EXPECT_EQ(row[7], "MISSING");
  }
  ASSERT_EQ(rec.notes.size(), 1u);
  EXPECT_NE(rec.notes[0].find("Axis 2 (" + Link(1) + ") missing in 4 of 4 samples"), std::string::npos)
      << rec.notes[0];
}

// A sensor that falls silent in the middle of a recording: its axis goes
// missing from then on, the other axis goes on to the last sample.
TEST_F(Station, ASensorFallingSilentGoesMissingTheOtherGoesOn) {
  const std::string control = In("axis2.ctl");
  StartSensor(0, 800);
  StartSensor(1, 880, {"--control", control});
  const std::string out = In("station.txt");
  const pid_t station = SpawnChild({QX_PRODUCT, "--port", Link(0), "--port", Link(1), "record", "--samples", "10",
                                    "--interval", "0.3", "--out", out, "--station", In("QX-Station.ini")},
                                   In("station.err"));
  ASSERT_GT(station, 0);
  // Once a few rows are out, axis 2's sensor stops answering.
  for (int i = 0; i < 200 && ReadRecord(out).rows.size() < 3; ++i) ::usleep(50000);
  ASSERT_GE(ReadRecord(out).rows.size(), 3u);
  std::ofstream(control) << "fault no-answer\n";
  ASSERT_TRUE(ReapChild(station, 30));
  const Record rec = ReadRecord(out);
  ASSERT_EQ(rec.rows.size(), 10u);
  EXPECT_NE(rec.rows.front()[2], "MISSING");
  EXPECT_EQ(rec.rows.back()[2], "MISSING");
  for (const auto& row : rec.rows) EXPECT_GT(Number(row[1]), 800 * kPitch);
  ASSERT_EQ(rec.notes.size(), 1u);
  EXPECT_NE(rec.notes[0].find("the sensor stopped answering"), std::string::npos) << rec.notes[0];
}

TEST_F(Station, IdentifyListsEveryAxis) {
  StartSensor(0, 800);
  StartSensor(1, 800);
  const ChildResult r = Run({"--port", Link(0), "--port", Link(1), "identify"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::size_t one = r.out.find("Axis 1: " + Link(0) + "\nIdentification: M-OPT-QX-25");
  const std::size_t two = r.out.find("Axis 2: " + Link(1) + "\nIdentification: M-OPT-QX-25");
  EXPECT_NE(one, std::string::npos) << r.out;
  EXPECT_NE(two, std::string::npos) << r.out;
  EXPECT_LT(one, two);
}

// The stream of one axis: its header, then one line per frame.
TEST_F(Station, StreamWritesOneLinePerFrame) {
  StartSensor(0, 800);
  const ChildResult r = Run({"--port", Link(0), "stream", "--samples", "4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0].rfind("sensor\t" + Link(0) + "\tM-OPT-QX-25", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "time[s]\tM-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\tOK");
  double last = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const auto f = Split(lines[i], '\t');
    ASSERT_EQ(f.size(), 7u) << lines[i];
    EXPECT_GT(Number(f[0]), last);
    last = Number(f[0]);
    EXPECT_EQ(Number(f[1]), Number(f[3]) - Number(f[2])) << "width = right edge - left edge";
    EXPECT_EQ(Number(f[5]), std::floor(Number(f[1]) * 6400 / 1024)) << "M-VAL[um] of the factory slope";
  }
}

TEST_F(Station, WindowPanelRecordsAndExportsBothAxes) {
  StartSensor(0, 800);
  StartSensor(1, 880);
  ASSERT_TRUE(RunWindow(Script(dir.string()), {}, {"--capture", In("line.qxcap")})) << ReadFile(In("window.err"));
  // With --capture the window captures its own line, and each axis its own.
  for (const char* name : {"line.qxcap", "line.qxcap.axis1", "line.qxcap.axis2"})
    EXPECT_TRUE(fs::exists(In(name))) << name;
  const Record rec = ReadRecord(In("window.txt"));
  ASSERT_GE(rec.header.size(), 11u) << ReadFile(In("window.err"));
  EXPECT_EQ(rec.header[0], "Station record");
  EXPECT_EQ(rec.header[6].rfind("Axis 1:\t" + Link(0) + "\tM-OPT-QX-25", 0), 0u) << rec.header[6];
  EXPECT_EQ(rec.header[7].rfind("Axis 2:\t" + Link(1) + "\tM-OPT-QX-25", 0), 0u) << rec.header[7];
  ASSERT_GE(rec.rows.size(), 5u) << "three seconds at 0.1 s a pair";
  EXPECT_TRUE(rec.notes.empty());
  for (const auto& row : rec.rows) {
    ASSERT_NO_FATAL_FAILURE(ExpectPairOf800And880(row));
  }
  // The CSV holds the run's pairs: at least those recorded, alike.
  const auto csv = Split(ReadFile(In("pairs.csv")), '\n');
  ASSERT_GE(csv.size(), rec.rows.size() + 1);
  EXPECT_EQ(csv[0], "TIME[s],AXIS 1[um],AXIS 2[um],DIAMETER[um],OVALITY[um],GAP[ms],AXIS 1,AXIS 2,DIAMETER,OVALITY\r");
  const auto last = Split(csv.back(), ',');
  ASSERT_EQ(last.size(), 10u) << csv.back();
  EXPECT_NEAR(Number(last[3]), (Number(last[1]) + Number(last[2])) / 2, 0.001);
  // The panel: each axis named by its COM port and sensor, the last pair's values.
  const auto a1 = ValuesRow(1), a2 = ValuesRow(2), d = ValuesRow(4), o = ValuesRow(5);
  EXPECT_EQ(a1[1].rfind("COM2  M-OPT-QX-25", 0), 0u) << a1[1];
  EXPECT_EQ(a2[1].rfind("COM3  M-OPT-QX-25", 0), 0u) << a2[1];
  EXPECT_NEAR(Number(d[2]), (Number(a1[2]) + Number(a2[2])) / 2, 0.0005);
  EXPECT_NEAR(Number(o[2]), std::abs(Number(a1[2]) - Number(a2[2])), 0.0005);
  EXPECT_EQ(ValuesRow(3)[2], "") << "a station of two has no third axis";
}

// A silent sensor in the window: its axis reads MISSING on the panel and in
// the record, the other axis goes on, and no diameter is made up.
TEST_F(Station, WindowPanelMarksASilentAxisMissing) {
  StartSensor(0, 800);
  SensorOptions silent;
  silent.more = {"--fault", "no-answer"};
  ASSERT_TRUE(sensors[1].Start(Link(1), silent));
  ASSERT_TRUE(sensors[1].WaitForLink(true));
  ASSERT_TRUE(RunWindow(Script(dir.string()))) << ReadFile(In("window.err"));
  const Record rec = ReadRecord(In("window.txt"));
  ASSERT_GE(rec.header.size(), 8u);
  EXPECT_NE(rec.header[7].find("\tMISSING\t"), std::string::npos) << rec.header[7];
  ASSERT_GE(rec.rows.size(), 5u);
  for (const auto& row : rec.rows) {
    EXPECT_GT(Number(row[1]), 800 * kPitch);
    EXPECT_EQ(row[2], "MISSING");
    EXPECT_EQ(row[3], "-");
    EXPECT_EQ(row[7], "MISSING");
  }
  ASSERT_EQ(rec.notes.size(), 1u);
  EXPECT_NE(rec.notes[0].find("Axis 2 (" + Link(1) + ") missing in "), std::string::npos) << rec.notes[0];
  EXPECT_GT(Number(ValuesRow(1)[2]), 800 * kPitch);
  EXPECT_EQ(ValuesRow(2)[2], "MISSING");
  EXPECT_EQ(ValuesRow(4)[2], "-");
  EXPECT_EQ(ValuesRow(5)[2], "-");
}

// Publishing from the window: every pair on <prefix>/station with the
// widths, their mean and difference, and beside it each axis' own frames
// on <prefix>/COM<n>/measurement, on the test's own broker.
TEST_F(Station, WindowPublishesTheStationTopicBesideEachSensor) {
  StartSensor(0, 800);
  StartSensor(1, 880);
  TestBroker broker;
  ASSERT_TRUE(broker.Start(dir));
  OpenSession(broker, "station-historian", "plant/line/station");
  OpenSession(broker, "axis-historian", "plant/line/COM3/measurement");
  const std::string settings = "[MQTT]\r\nBroker = mqtt://127.0.0.1:" + std::to_string(broker.port()) +
                               "\r\nPrefix = plant/line\r\nSpool = " + In("spool") + "\r\nPublish = 1\r\n\r\n";
  ASSERT_TRUE(RunWindow("0.5 press main 120\n0.8 press station 7\n5.0 press station 8\n7.0 close\n", settings))
      << ReadFile(In("window.err"));
  std::vector<std::string> messages;
  const auto seqs = CollectSeqs(broker, "station-historian", "plant/line/station", 10, &messages);
  ASSERT_GE(seqs.size(), 10u) << ReadFile(In("window.err"));
  EXPECT_EQ(*seqs.begin(), 1u);
  std::size_t complete = 0;
  for (const std::string& m : messages) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(m)).object();
    const QJsonArray axes = o.value("axes").toArray();
    ASSERT_EQ(axes.size(), 2) << m;
    EXPECT_EQ(axes.at(0).toObject().value("com").toInt(), 2);
    EXPECT_EQ(axes.at(1).toObject().value("com").toInt(), 3);
    if (!o.value("complete").toBool()) continue;
    ++complete;
    const double w1 = axes.at(0).toObject().value("um").toDouble(), w2 = axes.at(1).toObject().value("um").toDouble();
    EXPECT_NEAR(o.value("diameter").toDouble(), (w1 + w2) / 2, 0.001) << m;
    EXPECT_NEAR(o.value("ovality").toDouble(), std::abs(w1 - w2), 0.001) << m;
    EXPECT_NEAR(w2 - w1, 80 * kPitch, 2 * kEdgeSlack) << m;
  }
  EXPECT_GE(complete, 5u);
  std::vector<std::string> frames;
  ASSERT_GE(CollectSeqs(broker, "axis-historian", "plant/line/COM3/measurement", 10, &frames).size(), 10u);
  EXPECT_NE(frames.front().find("\"sensor\":\"M-OPT-QX-25"), std::string::npos) << frames.front();
}

// --capture with a station: one capture per line, FILE.axis1 and FILE.axis2,
// each holding its own sensor's line; a capture that is there already is
// refused before any axis starts.
TEST_F(Station, CaptureGivesOneFilePerAxis) {
  StartSensor(0, 800);
  StartSensor(1, 880);
  const std::string capture = In("line.qxcap");
  ChildResult r = Station2({"--capture", capture, "record", "--samples", "3", "--interval", "0.2", "--out",
                            In("station.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (std::size_t axis = 0; axis < 2; ++axis) {
    const std::string file = capture + ".axis" + std::to_string(axis + 1);
    r = Run({"--replay", file, "info"});
    ASSERT_EQ(r.exitCode, 0) << file << ": " << r.err;
    EXPECT_NE(r.out.find("Line: " + Link(axis) + " at 19200 baud"), std::string::npos) << r.out;
  }
  r = Station2({"--capture", capture, "record", "--samples", "3", "--interval", "0.2", "--out", In("again.txt")});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_NE(r.err.find(capture + ".axis1 exists"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(In("again.txt")));
}

TEST_F(Station, WrongStationCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "a", "--port", "b", "record", "--samples", "3", "--interval", "0.2"},
      {"--port", "a", "--port", "b", "reference"},
      {"--port", "a", "--port", "b", "get", "ram", "--to", "x"},
      {"--port", "a", "--port", "b", "--port", "c", "--port", "d", "identify"},
      {"--port", "a", "--port", "b", "--baud", "9600", "--baud", "19200", "--baud", "9600", "identify"},
  };
  for (const auto& args : cases) {
    const ChildResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args.back() << ": " << r.err;
  }
}

}  // namespace

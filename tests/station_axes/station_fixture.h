// The fixture of the station's tests against two qx-sensor-sim on
// pseudo-terminals: the sensors with an object of known width measuring
// widths (Eval-Mode 2, sent with the program's own `send`), the program run
// as a child (command line or window with an operator script, offscreen),
// and the station record and panel read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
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
#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"
#include "tests/support/snapshot.h"

namespace station_test {

namespace fs = std::filesystem;


// A QX-25: 6.25 µm a pixel, factory slope 6400/1024, no offset.
constexpr double kPitch = 6.25;
// Edges are found on a noisy profile to the nearest pixel: a width may be
// a pixel or two off.
constexpr double kEdgeSlack = 2 * kPitch;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, by);) out.push_back(part);
  return out;
}

inline double Number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  EXPECT_TRUE(end != text.c_str() && *end == '\0') << "'" << text << "' is no number";
  return v;
}

struct Record {
  std::vector<std::string> header;            // up to and with the column line
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> notes;
};

inline Record ReadRecord(const fs::path& path) {
  Record r;
  bool inRows = false;
  for (const std::string& line : Split(ReadFile(path), '\n')) {
    if (line.rfind("Note:", 0) == 0) r.notes.push_back(line);
    else if (inRows) r.rows.push_back(Split(line, '\t'));
    else r.header.push_back(line);
    if (line.rfind("TIME[s]", 0) == 0) inRows = true;
  }
  return r;
}

class Station : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-station-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    for (SensorProcess& s : sensors) s.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string Link(std::size_t axis) const { return (dir / ("tty" + std::to_string(axis + 1))).string(); }
  std::string In(const char* name) const { return (dir / name).string(); }

  // Sensor `axis` with an object of `width` pixels, measuring widths.
  void StartSensor(std::size_t axis, double width, std::vector<std::string> more = {}) {
    SensorOptions options;
    options.seconds = 120;
    options.more = {"--width", std::to_string(width)};
    options.more.insert(options.more.end(), more.begin(), more.end());
    ASSERT_TRUE(sensors[axis].Start(Link(axis), options));
    ASSERT_TRUE(sensors[axis].WaitForLink(true));
    const std::string file = In("para.ini");
    std::error_code ec;
    fs::remove(file, ec);
    ChildResult r = Run({"--port", Link(axis), "get", "ram", "--to", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text = ReadFile(file);
    const std::size_t at = text.find("Eval-Mode = ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\r', at) - at, "Eval-Mode = 2");
    std::ofstream(file, std::ios::binary) << text;
    r = Run({"--port", Link(axis), "send", "--from", file, "ram"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  ChildResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QX_PRODUCT};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string home = (dir / "home").string();
    fs::create_directories(home);
    return RunChild(argv, {"HOME=" + home, "PATH=/usr/bin:/bin", "TMPDIR=" + dir.string()});
  }
  ChildResult Station2(std::vector<std::string> args) {
    std::vector<std::string> all{"--port", Link(0), "--port", Link(1)};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--station", In("QX-Station.ini")});
    return Run(all);
  }

  // The window, a copy of the program in bin/ (it keeps its settings
  // beside itself), with the operator script `script`, offscreen; COM 2
  // and COM 3 on the sensors' links, COM 1 on no device.  False when it did
  // not finish its script in time.
  bool RunWindow(const std::string& script, const std::string& settings = {}, std::vector<std::string> args = {}) {
    const pid_t window = StartWindow(script, settings, std::move(args));
    return window > 0 && ReapChild(window, 60);
  }
  // The same window started, not waited for: its process id, or -1.
  pid_t StartWindow(const std::string& script, const std::string& settings = {}, std::vector<std::string> args = {}) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    if (!fs::exists(bin / "M-OPT-QX-Vizoz")) {
      fs::copy_file(QX_PRODUCT, bin / "M-OPT-QX-Vizoz");
      for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
        fs::copy_file(fs::path(QX_PRODUCT).parent_path() / name, bin / name);
    }
    if (!settings.empty()) std::ofstream(bin / "QX-Vizoz.ini", std::ios::binary) << settings;
    std::ofstream(In("op.script")) << script;
    ::setenv("QX_COM1", In("none").c_str(), 1);
    ::setenv("QX_COM2", Link(0).c_str(), 1);
    ::setenv("QX_COM3", Link(1).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    args.insert(args.begin(), {(bin / "M-OPT-QX-Vizoz").string(), "--script", In("op.script")});
    return SpawnChild(args, In("window.err"));
  }
  // A file of the window's program folder (its settings, the station's).
  std::string InBin(const char* name) const { return (dir / "bin" / name).string(); }
  // One row of the station panel's values table: QUANTITY, SENSOR, VALUE, STATE.
  std::vector<std::string> ValuesRow(int row) const {
    const QJsonObject table = Control(ReadSnapshot(In("snap.json")), "station", STATION_VALUES);
    std::vector<std::string> out;
    for (const auto& t : table.value("cells").toArray().at(row - 1).toObject().value("texts").toArray())
      out.push_back(t.toString().toStdString());
    return out;
  }

  fs::path dir;
  std::array<SensorProcess, 2> sensors;
};

}  // namespace station_test

// The real program against qx-sensor-sim on a pseudo-terminal, captured,
// and then run again against its capture: the command line's identify,
// get and video give the same output; a RUN in the window shows the same
// measured values and statistics; a capture killed in the middle opens and
// replays up to the kill; a file that is no capture is refused (exit 2).
// Real clock; every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "capture/capture_file.h"
#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"
#include "tests/support/snapshot.h"

namespace fs = std::filesystem;

namespace {

constexpr double kLimit = 30.0;  // seconds for one run of the program

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text with the moment it was written ("2026-12-14 16:30:17") taken out.
std::string Undated(const std::string& text) {
  static const std::regex kStamp("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(text, kStamp, "<time>");
}

class CaptureOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-capture-pty-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    fs::copy_file(QX_PRODUCT, dir / "M-OPT-QX-Vizoz");
    for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
      fs::copy_file(fs::path(QX_RESOURCE_DIR) / name, dir / name);
    link = (dir / "tty").string();
    fs::create_directories(dir / "home");
  }
  void TearDown() override {
    sensor.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void StartSensor() {
    SensorOptions options;
    options.seconds = 120;
    ASSERT_TRUE(sensor.Start(link, options));
    ASSERT_TRUE(sensor.WaitForLink(true)) << "the sensor's link did not appear";
  }
  // The program with `args`, in `dir`, no display.
  ChildResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), (dir / "M-OPT-QX-Vizoz").string());
    return RunChild(args, {"HOME=" + (dir / "home").string(), "PATH=/usr/bin:/bin", "TMPDIR=" + dir.string()});
  }
  // The window with an operator script, beside the test, COM 1 on the sensor.
  bool RunWindow(const std::string& script, std::vector<std::string> args) {
    std::ofstream(dir / "op.script") << script;
    ::setenv("QX_COM1", link.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    args.insert(args.begin(), {(dir / "M-OPT-QX-Vizoz").string(), "--script", (dir / "op.script").string()});
    const pid_t pid = SpawnChild(args, (dir / "window.err").string());
    return pid > 0 && ReapChild(pid, kLimit);
  }
  std::string In(const char* name) const { return (dir / name).string(); }

  fs::path dir;
  std::string link;
  SensorProcess sensor;
};

TEST_F(CaptureOverPty, VerbsOnTheCaptureGiveWhatTheyGaveOnTheSensor) {
  StartSensor();
  struct Case {
    const char* name;
    std::vector<std::string> verb;  // {VERB..., "OUT"}: OUT is replaced by an output file
  };
  const std::vector<Case> cases = {
      {"identify", {"identify"}},
      {"get", {"get", "eeprom", "--to", "OUT"}},
      {"video", {"video", "--out", "OUT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string capture = In("") + std::string(c.name) + ".qxcap";
    auto args = [&](const std::string& out) {
      std::vector<std::string> v = c.verb;
      for (auto& a : v)
        if (a == "OUT") a = out;
      return v;
    };
    std::vector<std::string> live = {"--port", link, "--capture", capture};
    for (const auto& a : args(capture + ".live")) live.push_back(a);
    const ChildResult a = Run(live);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    std::vector<std::string> again = {"--replay", capture};
    for (const auto& x : args(capture + ".replayed")) again.push_back(x);
    const ChildResult b = Run(again);
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, "");
    if (c.verb.back() == "OUT") {
      EXPECT_FALSE(ReadFile(capture + ".live").empty());
      EXPECT_TRUE(Undated(ReadFile(capture + ".replayed")) == Undated(ReadFile(capture + ".live")));
    }
  }
  // What the video capture holds.
  const ChildResult info = Run({"--replay", In("video.qxcap"), "info"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  for (const char* line : {"Sensor: M-OPT-QX-25 V3.16", "Line: " /* the link */, "1 identification text, ", " blocks (",
                           "Gaps (line quiet 2 s or more): 0", "End of capture: clean"})
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
  // A verb the capture holds no exchanges for: the program's own time-out,
  // and the request the capture lacks said once.
  const ChildResult get = Run({"--replay", In("video.qxcap"), "get", "ram", "--to", In("none.ini")});
  EXPECT_EQ(get.exitCode, 4);
  EXPECT_NE(get.err.find("the capture holds no reply to the request"), std::string::npos) << get.err;
}

TEST_F(CaptureOverPty, ARunReplayedInTheWindowShowsTheSameValuesAndStatistics) {
  StartSensor();
  const std::string capture = In("run.qxcap");
  ASSERT_TRUE(RunWindow("1.0 press main 4\n3.0 press main 3\n3.5 snapshot " + In("live.json") + "\n3.7 close\n",
                        {"--capture", capture}))
      << ReadFile(dir / "window.err");
  sensor.Stop();
  // Nobody stops the replayed RUN: the capture runs out and the time-out ends it.
  ASSERT_TRUE(RunWindow("1.0 press main 4\n6.5 snapshot " + In("replayed.json") + "\n6.7 close\n", {"--replay", capture}))
      << ReadFile(dir / "window.err");
  const QJsonObject live = ReadSnapshot(dir / "live.json");
  const QJsonObject replayed = ReadSnapshot(dir / "replayed.json");
  ASSERT_FALSE(live.isEmpty());
  ASSERT_FALSE(replayed.isEmpty());
  const auto trace = [](const QJsonObject& s) {
    return Control(s, "main", 40).value("graph").toObject().value("plots").toArray().at(3).toObject().value("y").toArray();
  };
  const double taken = Control(live, "main", 61).value("value").toDouble();
  const double shown = Control(replayed, "main", 61).value("value").toDouble();
  ASSERT_GT(taken, 20) << "RUN took values";
  const QJsonArray a = trace(live), b = trace(replayed);
  ASSERT_EQ(a.size(), 100);
  ASSERT_EQ(b.size(), 100);
  if (shown == taken) {
    EXPECT_EQ(b, a);
    for (int statistic = 61; statistic <= 74; ++statistic)
      EXPECT_EQ(Control(replayed, "main", statistic).value("value"), Control(live, "main", statistic).value("value"))
          << statistic;
  } else {
    // STOP pressed while a reply was being read: the live program took it
    // off the line but ended RUN before showing it; the replay shows it,
    // one value more at the end of the same sequence.
    ASSERT_EQ(shown, taken + 1);
    for (int i = 0; i + 1 < 100; ++i) EXPECT_EQ(b[i], a[i + 1]) << i;
  }
  EXPECT_EQ(Control(replayed, "main", 35).value("value").toString(), "Timeout RS232 Line!");
}

TEST_F(CaptureOverPty, ACaptureKilledInTheMiddleOpensAndReplaysUpToTheKill) {
  StartSensor();
  const std::string capture = In("killed.qxcap");
  std::ofstream(dir / "op.script") << "1.0 press main 4\n60 close\n";
  ::setenv("QX_COM1", link.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("HOME", (dir / "home").c_str(), 1);
  const pid_t pid = SpawnChild({(dir / "M-OPT-QX-Vizoz").string(), "--script", (dir / "op.script").string(),
                                "--capture", capture});
  ASSERT_GT(pid, 0);
  // Wait until RUN has put some hundred units into the file, then kill.
  std::size_t before = 0;
  for (int i = 0; i < 200 && before < 150; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string error;
    if (auto file = qx::capture::CaptureFile::load(capture, &error)) before = file->units().size();
  }
  ::kill(pid, SIGKILL);
  ReapChild(pid, 5.0);
  ASSERT_GE(before, 150u) << "the capture did not grow while RUN ran";
  sensor.Stop();

  std::string error;
  const auto file = qx::capture::CaptureFile::load(capture, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_GE(file->units().size(), before);
  EXPECT_FALSE(file->cleanEnd());
  const ChildResult info = Run({"--replay", capture, "info"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("End of capture: not clean"), std::string::npos) << info.out;

  // The RUN requests the sensor answered before the kill: the most frequent
  // request, counted where a reply followed it.
  std::map<std::string, int> asked;
  std::string runRequest;
  int answered = 0;
  const auto& units = file->units();
  for (const auto& u : units)
    if (u.kind == qx::capture::Kind::Tx) {
      const auto bytes = file->data(u);
      const std::string key(bytes.begin(), bytes.end());
      if (++asked[key] > asked[runRequest]) runRequest = key;
    }
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i].kind != qx::capture::Kind::Tx || units[i + 1].kind != qx::capture::Kind::Rx) continue;
    const auto bytes = file->data(units[i]);
    answered += std::string(bytes.begin(), bytes.end()) == runRequest;
  }
  ASSERT_TRUE(RunWindow("1.0 press main 4\n5.0 snapshot " + In("replayed.json") + "\n5.2 close\n",
                        {"--replay", capture, "--speed", "max"}))
      << ReadFile(dir / "window.err");
  const QJsonObject replayed = ReadSnapshot(dir / "replayed.json");
  ASSERT_FALSE(replayed.isEmpty());
  // Every answered RUN request gave one value (the first came with RUN's start).
  EXPECT_NEAR(Control(replayed, "main", 61).value("value").toDouble(), answered, 1.0);
  EXPECT_EQ(Control(replayed, "main", 35).value("value").toString(), "Timeout RS232 Line!");
}

TEST_F(CaptureOverPty, AFileThatIsNoCaptureIsRefusedWithTheReason) {
  std::ofstream(In("notes.txt")) << "not a capture\n";
  std::ofstream(In("empty.qxcap"));
  for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
           {In("notes.txt"), "not an SQLite database"}, {In("empty.qxcap"), "is empty"}, {In("missing"), "cannot open"}}) {
    for (const std::vector<std::string>& verb : {std::vector<std::string>{"info"}, {"identify"}}) {
      std::vector<std::string> args = {"--replay", file};
      args.insert(args.end(), verb.begin(), verb.end());
      const ChildResult r = Run(args);
      EXPECT_EQ(r.exitCode, 2) << file;
      EXPECT_NE(r.err.find("the capture is refused: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    }
  }
  // The window refuses it the same way, before it opens.
  const ChildResult window = Run({"--replay", In("notes.txt")});
  EXPECT_EQ(window.exitCode, 2);
  EXPECT_NE(window.err.find("not an SQLite database"), std::string::npos) << window.err;
}

TEST_F(CaptureOverPty, WrongCaptureOptionsAreRefusedWithTheReason) {
  std::ofstream(In("taken.qxcap")) << "x";
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--port", link, "--replay", In("a.qxcap"), "identify"}, 2, "--port and --replay exclude each other"},
      {{"--port", link, "info"}, 2, "wrong use of 'info'"},
      {{"--replay", In("a.qxcap"), "send", "--from", In("p.ini"), "ram"}, 2, "'send' does not run against a capture"},
      {{"--replay", In("a.qxcap"), "retune"}, 2, "retune needs --threshold 1 to 99"},
      {{"--replay", In("a.qxcap"), "retune", "--threshold", "40", "--window", "9:3"}, 2, "--window takes BEGIN:END"},
      {{"--replay", In("a.qxcap"), "--speed", "fast", "info"}, 2, "--speed takes 1, 10"},
      {{"--port", link, "--speed", "10", "identify"}, 2, "--speed goes with --replay"},
      {{"--port", link, "--capture-cap", "5", "identify"}, 2, "--capture-cap goes with --capture"},
      {{"--replay", In("a.qxcap"), "--capture", In("a.qxcap"), "identify"}, 2, "name the same file"},
      {{"--speed", "10"}, 2, "--speed goes with --replay"},
      {{"--port", link, "--capture", In("taken.qxcap"), "identify"}, 7, "a capture never writes over a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
    const ChildResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(In("taken.qxcap")), "x");
}

}  // namespace

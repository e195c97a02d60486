// The real program in VIDEO mode against qx-sensor-sim on a pseudo-terminal:
// an operator script starts VIDEO, takes a snapshot while it runs, stops it
// and takes another.  Real clock; every wait is bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"
#include "tests/support/snapshot.h"

namespace fs = std::filesystem;

namespace {

// Bounds the wait for the program to run its whole script and exit.
constexpr double kLimit = 20.0;  // seconds for the whole run

class VideoOverPty : public ::testing::Test {
 protected:
  // The program and its resource files are copied into one fresh directory, and the link for the
  // sensor simulator is a name inside it.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-video-pty-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    const fs::path bin = fs::path(QX_PRODUCT).parent_path();
    fs::copy_file(QX_PRODUCT, dir / "M-OPT-QX-Vizoz");
    for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
      fs::copy_file(fs::path(QX_RESOURCE_DIR) / name, dir / name);
    link = (dir / "tty").string();
  }
  void TearDown() override {
    // The simulator is stopped before the directory goes, since its link and log live there.
    sim.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  std::string link;
  SensorProcess sim;
};

TEST_F(VideoOverPty, ProfileAndLineAreDrawnAndStopEndsTheLoop) {
  SensorOptions options;
  // The simulator logs each command it gets to sim.log, which is counted at the end.
  options.more = {"--log"};
  options.errFile = (dir / "sim.log").string();
  ASSERT_TRUE(sim.Start(link, options));
  ASSERT_TRUE(sim.WaitForLink(true)) << "the link did not appear";

  // Script times are seconds: VIDEO at 1.0, a snapshot while it runs, STOP at 3.2, a second
  // snapshot, then close.
  std::ofstream(dir / "video.script") << "1.0 press main 5\n"
                                         "3.0 snapshot " << (dir / "running.json").string() << "\n"
                                         "3.2 press main 3\n"
                                         "3.8 snapshot " << (dir / "stopped.json").string() << "\n"
                                         "4.0 close\n";
  ::setenv("QX_COM1", link.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const pid_t product = SpawnChild({(dir / "M-OPT-QX-Vizoz").string(), "--script", (dir / "video.script").string()});
  ASSERT_GT(product, 0);
  // ReapChild gives up after kLimit seconds, so a hung program fails the test rather than blocking
  // it.
  ASSERT_TRUE(ReapChild(product, kLimit)) << "the program did not finish its script";

  const QJsonObject running = ReadSnapshot(dir / "running.json");
  ASSERT_FALSE(running.isEmpty());
  EXPECT_TRUE(Control(running, "main", 5).value("dimmed").toBool()) << "VIDEO dimmed while it runs";
  const QJsonObject video = Control(running, "main", 37);
  EXPECT_TRUE(video.value("visible").toBool());
  const QJsonArray plots = video.value("graph").toObject().value("plots").toArray();
  ASSERT_EQ(plots.size(), 2);
  const QJsonObject profile = plots[0].toObject();
  const QJsonObject line = plots[1].toObject();
  EXPECT_EQ(profile.value("color").toString(), "#FF0000");
  EXPECT_EQ(line.value("color").toString(), "#008000");
  const QJsonArray x = profile.value("x").toArray();
  const QJsonArray y = profile.value("y").toArray();
  ASSERT_EQ(y.size(), 256);
  // Each of the 256 samples spans 16 pixels, so the last one sits at x = 255 × 16 = 4080.
  EXPECT_EQ(x[255].toDouble(), 255 * 16);
  // The object stands in the middle: lit at both ends, dark in between.
  EXPECT_GT(y[20].toDouble(), 100);
  EXPECT_LT(y[128].toDouble(), 20);
  EXPECT_GT(y[235].toDouble(), 100);
  for (const auto& v : line.value("y").toArray()) ASSERT_EQ(v.toDouble(), 102);  // 256 x 40 %
  EXPECT_GT(Control(running, "main", 29).value("value").toDouble(), 2000) << "measured value shown";

  const QJsonObject stopped = ReadSnapshot(dir / "stopped.json");
  ASSERT_FALSE(stopped.isEmpty());
  EXPECT_EQ(Control(stopped, "main", 35).value("value").toString(), "Data-Transfer Stopped!");
  EXPECT_FALSE(Control(stopped, "main", 5).value("dimmed").toBool());

  // On the line: cycles of one measured-value request and four blocks.
  std::ifstream log(dir / "sim.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  std::size_t requests = 0, blocks = 0;
  // Each " cmd " in the log is followed by the command number; atoi reads it from just past those
  // five characters.
  for (std::size_t at = text.find(" cmd "); at != std::string::npos; at = text.find(" cmd ", at + 1)) {
    const int command = std::atoi(text.c_str() + at + 5);
    requests += command == 8;
    blocks += command == 9;
  }
  // Each cycle sends one request (8) and four blocks (9), so blocks stay within four of 4 ×
  // requests, which leaves room for a cycle STOP cut short.
  EXPECT_GE(requests, 3u);
  EXPECT_GE(blocks, 4 * requests - 4);
  EXPECT_LE(blocks, 4 * requests + 4);  // start-up reads the stored profile once
}

}  // namespace

// Reconnect end to end: the product on the real clock, its COM 1 on the
// pseudo-terminal of qx-sensor-sim, whose SIGUSR1 pulls the cable (the
// link vanishes) and SIGUSR2 plugs it back under the same name.  A
// recording running when the cable goes ends and keeps its lines; the
// banner offers RECONNECT once the device is back, or reconnects by
// itself.  Every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "com232/link.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/qt/toolkit.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/reconnect.h"
#include "shell/loop_flags.h"
#include "shell/panel_handles.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kLimit = 10.0;  // seconds for anything to happen

bool RunUntilTrue(const std::function<bool()>& done) {
  const double t0 = qx::clock::now();
  while (!done()) {
    if (qx::clock::now() - t0 > kLimit) return false;
    qx::clock::runUntil(qx::clock::now() + 0.02);
  }
  return true;
}

void Do(const std::string& action) {
  std::vector<qx::timeline::Action> actions;
  std::string error;
  ASSERT_TRUE(qx::timeline::parse("0 " + action, &actions, &error)) << error;
  ASSERT_TRUE(qx::timeline::perform(actions[0], &error)) << error;
  qx::clock::runUntil(qx::clock::now() + 2 * qx::timeline::kPressDuration);
}

std::string Text(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, &text);
  return text;
}

bool BannerShown() {
  int shown = 0;
  GetPanelAttribute(pLine, ATTR_VISIBLE, &shown);
  return shown != 0;
}

bool Dimmed(int panel, int control) {
  int dimmed = 0;
  GetCtrlAttribute(panel, control, ATTR_DIMMED, &dimmed);
  return dimmed != 0;
}

class PtyReconnect : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::clock::useVirtualTime(false);
    qx::ui::initToolkit();
    qx::ui::setUnattended(true);
    qx::ui::clearAnswers();
    link_ = "/tmp/qx-reconnect-test-" + std::to_string(::getpid());
    std::vector<std::string> args{QX_SENSOR_SIM, "--link", link_, "--model", "QX-25", "--seconds", "60"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(::posix_spawn(&child_, QX_SENSOR_SIM, nullptr, nullptr, argv.data(), environ), 0);
    ASSERT_TRUE(RunUntilTrue([this] { return ::access(link_.c_str(), F_OK) == 0; }));
    ::setenv("QX_COM1", link_.c_str(), 1);
    std::string pattern = (fs::temp_directory_path() / "qx-reconnect-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
      fs::create_symlink(fs::path(QX_RESOURCE_DIR) / name, dir_ / name);
    qx::files::setProjectDir(dir_.string());
    ASSERT_EQ(AppStart(), 0);
    started_ = true;
    ASSERT_EQ(szVersion.substr(0, 8), "M-OPT-QX");
  }
  void TearDown() override {
    if (started_) AppFinish();
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    ::unsetenv("QX_COM1");
    qx::files::setProjectDir("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void PullCable() {
    ::kill(child_, SIGUSR1);
    ASSERT_TRUE(RunUntilTrue([this] { return ::access(link_.c_str(), F_OK) != 0; }));
  }
  void PlugCable() { ::kill(child_, SIGUSR2); }

  std::string link_;
  pid_t child_ = -1;
  fs::path dir_;
  bool started_ = false;
};

TEST_F(PtyReconnect, ARecordingEndsKeepingItsLinesAndReconnectBringsTheSensorBack) {
  const std::string file = (dir_ / "RECORD.DAT").string();
  Do("press main 12");
  Do("set rec \"samples field\" 1000");
  Do("set rec \"interval field\" 0.1");
  // The cable goes once a few samples are in the file, while the recording runs.
  bool pulled = false;
  std::function<void()> watch = [&] {
    int count = 0;
    GetCtrlVal(pRec, REC_COUNTER, &count);
    if (count >= 3 && !pulled) {
      pulled = true;
      ::kill(child_, SIGUSR1);
    }
    if (!pulled) qx::clock::post(qx::clock::now() + 0.05, watch);
  };
  qx::clock::post(qx::clock::now() + 0.05, watch);
  Do("press rec \"START button\"");
  ASSERT_TRUE(RunUntilTrue([] { return BannerShown() && stop_flag != 0; }));
  ASSERT_TRUE(pulled);
  EXPECT_EQ(Text(pLine, LINE_TEXT), "Connection lost on COM1 (" + link_ + ")");
  EXPECT_TRUE(Dimmed(pLine, LINE_RECONNECT));
  int counted = 0;
  GetCtrlVal(pRec, REC_COUNTER, &counted);
  std::ifstream in(file, std::ios::binary);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_GE(counted, 3);
  EXPECT_EQ(lines, 7u + static_cast<std::size_t>(counted)) << "every sample counted is in the file";

  PlugCable();
  ASSERT_TRUE(RunUntilTrue([this] { return ::access(link_.c_str(), F_OK) == 0; })) << "the link is back";
  ASSERT_TRUE(RunUntilTrue([] { return !Dimmed(pLine, LINE_RECONNECT); }));
  EXPECT_EQ(Text(pLine, LINE_STATE), "The device is back.");
  Do("press line \"RECONNECT button\"");
  ASSERT_TRUE(RunUntilTrue([] { return !BannerShown(); }));
  EXPECT_EQ(Text(pPA, MAIN_STATUS), szVersion);
  EXPECT_FALSE(Dimmed(pPA, MAIN_GET));
  // The line works: GET reads both sets.
  Do("press main 7");
  ASSERT_TRUE(RunUntilTrue([] { return Text(pPA, MAIN_STATUS) == "Parameter-frame received! - Line Ok!"; }));
}

TEST_F(PtyReconnect, ByItselfWhenTicked) {
  PullCable();
  ASSERT_TRUE(RunUntilTrue([] { return BannerShown(); }));
  Do("press line \"reconnect by itself\"");
  PlugCable();
  ASSERT_TRUE(RunUntilTrue([] { return !BannerShown(); }));
  EXPECT_EQ(Text(pPA, MAIN_STATUS), szVersion);
  EXPECT_FALSE(LineLostNow());
}

class ToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { qx::ui::shutDownToolkit(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace

// The baud-rate change end to end: the product on the real clock, its COM 1
// on the pseudo-terminal of qx-sensor-sim.  Every wait is bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
#include "shell/panel_handles.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kLimit = 10.0;  // seconds for anything to happen

// Runs events until `done` holds or the limit has passed; true if it held.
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

std::string StatusText() {
  std::string text;
  GetCtrlVal(pPA, MAIN_STATUS, &text);
  return text;
}

speed_t LineSpeed(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::close(fd);
  return ::cfgetospeed(&tio);
}

class PtyBaudChange : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::clock::useVirtualTime(false);
    qx::ui::initToolkit();
    qx::ui::setUnattended(true);
    qx::ui::clearAnswers();
    link_ = "/tmp/qx-baud-change-test-" + std::to_string(::getpid());
    std::vector<std::string> args{QX_SENSOR_SIM, "--link", link_, "--model", "QX-25", "--seconds", "60"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(::posix_spawn(&child_, QX_SENSOR_SIM, nullptr, nullptr, argv.data(), environ), 0);
    ASSERT_TRUE(RunUntilTrue([this] { return ::access(link_.c_str(), F_OK) == 0; }));
    ::setenv("QX_COM1", link_.c_str(), 1);
    std::string pattern = (fs::temp_directory_path() / "qx-baud-change-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
      fs::create_symlink(fs::path(QX_RESOURCE_DIR) / name, dir_ / name);
    qx::files::setProjectDir(dir_.string());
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

  std::string link_;
  pid_t child_ = -1;
  fs::path dir_;
  bool started_ = false;
};

TEST_F(PtyBaudChange, SensorAndPortMoveTo115200) {
  ASSERT_EQ(AppStart(), 0);
  started_ = true;
  ASSERT_EQ(szVersion.substr(0, 8), "M-OPT-QX");
  ASSERT_EQ(StatusText(), szVersion);
  EXPECT_EQ(LineSpeed(link_), static_cast<speed_t>(B19200));

  Do("press main 46");
  Do("set conn 3 4");
  Do("press conn 4");
  ASSERT_TRUE(RunUntilTrue([] { return StatusText() != "Try to change baudrate..."; }));
  EXPECT_EQ(StatusText(), "Baudrate-change OK!");
  EXPECT_EQ(LineSpeed(link_), static_cast<speed_t>(B115200));

  // A fresh handshake at the new rate: the sensor went along.
  Do("press conn 11");
  ASSERT_TRUE(RunUntilTrue([] {
    int dimmed = 1;
    GetCtrlAttribute(pConn, CONN_ACCEPT, ATTR_DIMMED, &dimmed);
    return dimmed == 0;
  }));
  EXPECT_EQ(StatusText(), szVersion);
  EXPECT_EQ(rs232baudrate, 4);
}

class ToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { qx::ui::shutDownToolkit(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace

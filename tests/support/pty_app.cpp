/*
 * Runs the whole application in the test process on the real clock. SetUp turns off virtual time,
 * starts the toolkit unattended, starts the sensor simulator on a link named after this process,
 * waits for the link, points QX_COM1 at it and makes a fresh program directory. TearDown undoes
 * these steps in reverse order. The free helpers run events in 20 ms slices until a condition
 * holds, perform one script action, and read a control's text or dimmed state. A global
 * environment shuts the toolkit down once, after all tests.
 */
#include "tests/support/pty_app.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "tests/support/program_dir.h"

namespace fs = std::filesystem;

// done is checked before each slice, so a condition that already holds returns at once; the limit
// counts seconds on qx::clock.
bool RunUntilTrue(const std::function<bool()>& done, double limit) {
  const double t0 = qx::clock::now();
  while (!done()) {
    if (qx::clock::now() - t0 > limit) return false;
    qx::clock::runUntil(qx::clock::now() + 0.02);
  }
  return true;
}

void Do(const std::string& action) {
  std::vector<qx::timeline::Action> actions;
  std::string error;
  // The "0 " prefix gives the action the time the timeline parser expects; only the first parsed
  // action is performed.
  ASSERT_TRUE(qx::timeline::parse("0 " + action, &actions, &error)) << error;
  ASSERT_TRUE(qx::timeline::perform(actions[0], &error)) << error;
  // Events run for twice the press duration, so the press has ended before this returns.
  qx::clock::runUntil(qx::clock::now() + 2 * qx::timeline::kPressDuration);
}

std::string Text(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, &text);
  return text;
}

bool Dimmed(int panel, int control) {
  int dimmed = 0;
  GetCtrlAttribute(panel, control, ATTR_DIMMED, &dimmed);
  return dimmed != 0;
}

void PtyApp::SetUp() {
  qx::clock::useVirtualTime(false);
  qx::ui::initToolkit();
  qx::ui::setUnattended(true);
  qx::ui::clearAnswers();
  qx::ui::clearPopupLog();
  // The pid in the name keeps test processes running side by side from sharing one link.
  const std::string link = "/tmp/qx-pty-app-" + std::to_string(::getpid());
  ASSERT_TRUE(sensor_.Start(link, sensorOptions)) << "qx-sensor-sim did not start";
  ASSERT_TRUE(RunUntilTrue([this] { return sensor_.LinkExists(); })) << "the link did not appear";
  ::setenv("QX_COM1", link.c_str(), 1);
  dir_ = MakeProgramDir("qx-pty-app");
  qx::files::setProjectDir(dir_.string());
}

void PtyApp::TearDown() {
  // started_ skips AppFinish when StartApp was never called or AppStart returned nonzero.
  if (started_) AppFinish();
  sensor_.Stop();
  ::unsetenv("QX_COM1");
  qx::files::setProjectDir("");
  qx::clock::clearTasks();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing during TearDown.
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

int PtyApp::StartApp() {
  const int result = AppStart();
  started_ = result == 0;
  return result;
}

bool PtyApp::PullCable() {
  sensor_.PullCable();
  return RunUntilTrue([this] { return !sensor_.LinkExists(); });
}

bool PtyApp::PlugCable() {
  sensor_.PlugCable();
  return RunUntilTrue([this] { return sensor_.LinkExists(); });
}

namespace {
class ToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { qx::ui::shutDownToolkit(); }
};
// GoogleTest owns the environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);
}  // namespace

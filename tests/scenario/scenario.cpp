/*
 * A fixture that runs the whole application headless on a virtual clock. SetUp puts the clock,
 * toolkit and file layer into test mode and makes a fresh program directory. Boot optionally
 * attaches a virtual sensor and starts the app. At and AtTime post work onto the clock, and
 * RunUntil or RunFor advance it, so they must be queued before the run that should reach them.
 * TearDown finishes the app only if Boot succeeded, then drops global factories and pending tasks
 * so nothing leaks into the next test.
 */
#include "tests/scenario/scenario.h"

#include <unistd.h>

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/files.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/port/virtual_port.h"
#include "tests/support/program_dir.h"

namespace fs = std::filesystem;

void Scenario::SetUp() {
  // Virtual time goes on first, so Timer() and every posted task follow the clock the test
  // advances instead of wall time.
  qx::clock::useVirtualTime(true);
  qx::ui::initToolkit();
  qx::ui::setUnattended(true);
  qx::ui::clearAnswers();
  qx::ui::clearPopupLog();
  // A fresh copy of the model defaults for each test; a test may change it before Boot, which
  // hands it to the virtual sensor.
  config = *qxsim::Config::forModel("QX-25");
  // No test may reach a real serial device.
  ::setenv("QX_COM1", "/nonexistent/qx-test-com1", 1);
  // Each test gets its own directory, and setProjectDir makes the app read and write its settings
  // and record files there.
  dir_ = MakeProgramDir("qx-scenario");
  qx::files::setProjectDir(dir_.string());
}

void Scenario::TearDown() {
  // booted_ is only set after AppStart returned 0, so a test that never booted, or whose start-up
  // assertion failed, skips AppFinish.
  if (booted_) AppFinish();
  // Backend factories are global, so one a test installs, such as DelayedReply, would otherwise
  // still answer in the next test.
  qx::com::clearBackendFactories();
  // Tasks posted for times the test never reached are dropped here so they cannot fire in a later
  // test.
  qx::clock::clearTasks();
  qx::files::setProjectDir("");
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  fs::remove_all(dir_, ec);
}

void Scenario::Boot() {
  // Attached before AppStart so the app's start-up already finds the sensor on port 1.
  if (withSensor) sensor_ = qxsim::attachVirtualSensor(1, config);
  // On failure ASSERT_EQ leaves Boot at once, so booted_ stays false.
  ASSERT_EQ(AppStart(), 0);
  booted_ = true;
  // Start-up ends well before 1 s; the timelines of the tests begin there.
  ASSERT_LT(Now(), kBootEnd);
  // Every test's timeline starts from the same instant, kBootEnd.
  qx::clock::runUntil(kBootEnd);
}

void Scenario::At(double t, const std::string& action) {
  std::vector<qx::timeline::Action> actions;
  std::string error;
  // The leading "0 " fills the time column of a timeline line; the time actually used is t, given
  // to post below. For example, At(2.0, "press main 6") parses "0 press main 6" and posts its
  // actions at 2.0.
  ASSERT_TRUE(qx::timeline::parse("0 " + action, &actions, &error)) << error;
  for (const auto& a : actions)
    qx::clock::post(t, [a] {
      std::string err;
      // EXPECT rather than ASSERT, because this runs inside event processing: a failed action is
      // recorded and the run goes on.
      EXPECT_TRUE(qx::timeline::perform(a, &err)) << err;
    });
}

void Scenario::AtTime(double t, std::function<void()> step) { qx::clock::post(t, std::move(step)); }

void Scenario::RunUntil(double t) {
  // Shared with the posted task, which may only run during a later RunUntil, after this call has
  // returned.
  auto returned = std::make_shared<bool>(false);
  // A loop that runs past t would never give control back: end it, and say so.
  qx::clock::post(t + 1e-6, [returned] {
    if (*returned) return;
    ADD_FAILURE() << "a loop was still running at the end of RunUntil";
    Session().stop_flag = 1;
  });
  qx::clock::runUntil(t);
  *returned = true;
}
// Unlike RunUntil, this has no guard against a loop still running at the end.
void Scenario::RunFor(double seconds) { qx::clock::runUntil(Now() + seconds); }
double Scenario::Now() const { return Timer(); }

std::string Scenario::Status() const { return Text(Session().pPA, MAIN_STATUS); }

std::string Scenario::Text(int panel, int control) const {
  std::string text;
  // If the read fails, the result stays the empty string; Number below returns 0 in that case.
  GetCtrlVal(panel, control, &text);
  return text;
}

double Scenario::Number(int panel, int control) const {
  double v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}

int Scenario::Attribute(int panel, int control, int attribute) const {
  int v = 0;
  GetCtrlAttribute(panel, control, attribute, &v);
  return v;
}

// Any nonzero attribute value counts as true.
bool Scenario::Dimmed(int panel, int control) const { return Attribute(panel, control, ATTR_DIMMED) != 0; }
bool Scenario::Visible(int panel, int control) const { return Attribute(panel, control, ATTR_VISIBLE) != 0; }

std::vector<qxsim::ReceivedFrame> Scenario::Frames(int command) const {
  std::vector<qxsim::ReceivedFrame> out;
  // With withSensor false there is no sensor, and no frame matches.
  if (!sensor_) return out;
  // Kept in the order the sensor recorded them.
  for (const auto& f : sensor_->frames())
    if (f.command == command) out.push_back(f);
  return out;
}

namespace {
// Its TearDown runs once, after the last test, so the toolkit is shut down there and not in each
// fixture's TearDown.
class ToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { qx::ui::shutDownToolkit(); }
};
// GoogleTest owns the environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);
}  // namespace

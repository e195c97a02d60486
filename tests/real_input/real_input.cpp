/*
 * Drives the real application window through an X display, the way a person would, and reads back
 * what its controls show and what frames reach a virtual sensor. A global environment starts the
 * display once before any test and stops it only after the toolkit is shut down. SetUp skips the
 * test without a display, or fails it in CI, and otherwise boots the application in a scratch
 * program directory against a virtual QX-25 sensor, then waits until the window is exposed and has
 * the keyboard. Operate runs a test's steps as a fiber, so WaitFor and Pump yield to the
 * application's event processing, even inside a running loop, instead of blocking it. Clicks and
 * keys go out as xdotool commands, and the queries read control values and the sensor's recorded
 * frames.
 */
#include "tests/real_input/real_input.h"

#include <stdlib.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/files.h"
#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "sim/port/virtual_port.h"
#include "tests/real_input/operator_fiber.h"
#include "tests/real_input/x_display.h"
#include "tests/support/program_dir.h"

namespace fs = std::filesystem;

// Each entry gives the name, the control, the command that Requests counts while the loop runs,
// whether pressing the button writes one dummy frame before the loop, and its shortcut key: RUN
// counts command 8 and writes the dummy frame, VIDEO counts 9 and writes none.
const std::vector<LoopButton> kLoopButtons{{"RUN", MAIN_RUN, 8, true, "F5"},
                                            {"VIDEO", MAIN_VIDEO, 9, false, "F6"}};

namespace {

// Empty while a display is available; otherwise it holds the reason StartDisplay gave, which SetUp
// shows on every test.
std::string g_noDisplay;  // why these tests cannot run here

// The display comes before the toolkit and goes after it: Qt must not see
// its X server vanish.
class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { g_noDisplay = xtest::StartDisplay(); }
  void TearDown() override {
    qx::ui::shutDownToolkit();
    xtest::StopDisplay();
  }
};
// GoogleTest owns the environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string Text(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, &text);
  return text;
}

std::string Num(int v) { return std::to_string(v); }

}  // namespace

// Real time is needed because xdotool events arrive in real time and WaitFor and Pump measure
// their limits with Timer().
void RealInput::SetUp() {
  if (!g_noDisplay.empty()) {
    // CI installs the packages (scripts/setup.sh): there these tests must run.
    const char* ci = ::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "no X display for real input in CI: " << g_noDisplay;
    GTEST_SKIP() << "no X display for real input: " << g_noDisplay;
  }
  qx::clock::useVirtualTime(false);
  qx::ui::initToolkit();
  qx::ui::setUnattended(true);
  qx::ui::clearAnswers();
  qx::ui::clearPopupLog();
  ::setenv("QX_COM1", "/nonexistent/qx-test-com1", 1);  // never a real device
  dir_ = MakeProgramDir("qx-real-input");
  qx::files::setProjectDir(dir_.string());
  // The sensor sits on port 1, the port named in the settings.
  sensor_ = qxsim::attachVirtualSensor(1, *qxsim::Config::forModel("QX-25"));
  ASSERT_EQ(AppStart(), 0);
  booted_ = true;
  main = qx::ui::panelByScriptName("main");
  para1 = qx::ui::panelByScriptName("para1");
  para2 = qx::ui::panelByScriptName("para2");
  conn = qx::ui::panelByScriptName("conn");
  QWindow* window = qx::ui::panelAt(main)->widget()->windowHandle();
  ASSERT_TRUE(WaitFor([&] { return window && window->isExposed(); })) << "the window never showed";
  // The window manager is asked for focus only when Qt does not already report it, and the result
  // of that call is not checked: the wait below decides.
  if (QGuiApplication::focusWindow() != window)
    xtest::Xdo({"windowfocus", Num(static_cast<int>(window->winId()))});
  ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == window; }))
      << "the window never got the keyboard";
  Pump(0.2);  // the last paints of start-up
  // Drops the frames of start-up, so that Requests and Commands count only what the test itself
  // causes.
  sensor_->clearFrames();
}

// AppFinish runs only if SetUp got past AppStart, since a failed ASSERT returns early. The
// error_code form of remove_all makes a failed removal of the directory silent.
void RealInput::TearDown() {
  if (booted_) AppFinish();
  Pump(0.05);
  qx::com::clearBackendFactories();
  qx::clock::clearTasks();
  qx::files::setProjectDir("");
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

// If RUN is still dimmed after 0.2 s, the test is failed and STOP is pressed through the
// automation calls. While a loop runs, event processing stays inside it, so RunFiber would
// otherwise not get control back.
void RealInput::Operate(const std::function<void()>& steps) {
  xtest::RunFiber(steps, [this] {
    // RUN is dimmed while RUN or VIDEO runs.
    if (WaitFor([&] { return !Dimmed(main, MAIN_RUN); }, 0.2)) return;
    ADD_FAILURE() << "a loop was still running at the end of the test";
    qx::ui::leftClick(main, MAIN_STOP);
    qx::ui::commit(main, MAIN_STOP);
  });
}

// The tab stop is preferred over the body because it takes the focus, so clicks, centres and
// Focused all refer to the same widget.
QWidget* RealInput::Widget(int panel, int control) const {
  qx::ui::Control* c = qx::ui::controlAt(panel, control);
  if (!c) return nullptr;
  return c->tabStop() ? c->tabStop() : c->body();
}

QPoint RealInput::Centre(int panel, int control) const {
  QWidget* w = Widget(panel, control);
  return w ? w->mapToGlobal(w->rect().center()) : QPoint();
}

void RealInput::Click(int panel, int control, Press press, int button) {
  ClickAt(Centre(panel, control), press, button);
}

// Together sends the press and release in one call with no pause, Quick uses xdotool's click, Slow
// holds the button for 0.3 s in real time, and Double sends two clicks 40 ms apart. A failed
// ASSERT leaves this function early, without sending the rest.
void RealInput::ClickAt(QPoint at, Press press, int button) {
  const std::string x = Num(at.x()), y = Num(at.y()), b = Num(button);
  switch (press) {
    case Press::Together:
      ASSERT_TRUE(xtest::Xdo({"mousemove", x, y, "mousedown", b, "mouseup", b}));
      break;
    case Press::Quick:
      ASSERT_TRUE(xtest::Xdo({"mousemove", x, y, "click", b}));
      break;
    case Press::Slow:
      ASSERT_TRUE(xtest::Xdo({"mousemove", x, y}));
      ASSERT_TRUE(xtest::XdoLive({"mousedown", b, "sleep", "0.3", "mouseup", b}));
      break;
    case Press::Double:
      ASSERT_TRUE(xtest::Xdo({"mousemove", x, y, "click", "--repeat", "2", "--delay", "40", b}));
      break;
  }
}

void RealInput::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"key", "--delay", "20"};
  args.insert(args.end(), keys.begin(), keys.end());
  ASSERT_TRUE(xtest::Xdo(args));
}

void RealInput::Type(const std::string& text) { ASSERT_TRUE(xtest::Xdo({"type", "--delay", "20", text})); }

// The condition is checked before any yield, so an already true condition returns at once. Between
// checks, Yield lets the application run one pass.
bool RealInput::WaitFor(const std::function<bool()>& done, double seconds) {
  const double until = Timer() + seconds;
  while (!done()) {
    if (Timer() > until) return false;
    xtest::Yield();
  }
  return true;
}

// Yields for the whole time, whatever happens, so a test can show afterwards that nothing more
// arrived.
void RealInput::Pump(double seconds) {
  const double until = Timer() + seconds;
  while (Timer() < until) xtest::Yield();
}

std::string RealInput::Status() const { return Text(main, MAIN_STATUS); }

// If GetCtrlVal leaves v unwritten, the caller sees -1.
double RealInput::Value(int panel, int control) const {
  double v = -1;
  GetCtrlVal(panel, control, &v);
  return v;
}

bool RealInput::Dimmed(int panel, int control) const {
  int v = 0;
  GetCtrlAttribute(panel, control, ATTR_DIMMED, &v);
  return v != 0;
}

bool RealInput::Visible(int panel, int control) const {
  int v = 0;
  GetCtrlAttribute(panel, control, ATTR_VISIBLE, &v);
  return v != 0;
}

// Returns empty while the help box is hidden, so waiting for empty means waiting for it to close.
std::string RealInput::HelpText() const {
  return Visible(main, MAIN_HELP1) ? Text(main, MAIN_HELP1) : std::string();
}

// Every control of every panel is compared with Qt's focus widget. The result is empty when
// nothing has the focus or when the focus is on a widget that is no control's Widget.
std::string RealInput::Focused() const {
  QWidget* focus = QApplication::focusWidget();
  for (int panel : qx::ui::panelHandles())
    for (int n : qx::ui::controlsOf(panel))
      if (focus && Widget(panel, n) == focus) return qx::ui::controlName(panel, n);
  return {};
}

// Counts only the frames since the last clearFrames.
std::size_t RealInput::Requests(int command) const {
  std::size_t n = 0;
  for (const auto& f : sensor_->frames()) n += f.command == command ? 1 : 0;
  return n;
}

// Gives the commands in the order the sensor received them.
std::vector<int> RealInput::Commands() const {
  std::vector<int> out;
  for (const auto& f : sensor_->frames()) out.push_back(f.command);
  return out;
}

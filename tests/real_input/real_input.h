// End-to-end tests of the real window: the whole application on the real
// clock in a real X window (a private Xvfb display), against the in-process
// virtual sensor, driven by real X mouse and keyboard events from xdotool.
//
//   TEST_F(RealInput, ClickRun) {
//     Operate([&] {
//       Click(main, MAIN_RUN, Press::Together);
//       EXPECT_TRUE(WaitFor([&] { return Requests(8) > 5; }));  // inside the RUN loop
//       Click(main, MAIN_STOP, Press::Quick);
//     });
//   }
//
// The body given to Operate runs beside the application (operator_fiber.h),
// so it goes on while RUN loops.  Nothing here uses the operator-script
// shortcut: every action goes through the X server, the toolkit and the
// widgets as a person's would.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/sensor.h"

class QWidget;

// The buttons that start a loop: the request the loop keeps sending, whether
// their press writes the dummy frame first, and their shortcut key (as
// xdotool names it).  VIDEO, once its loop lands, is one more line:
//   {"VIDEO", MAIN_VIDEO, 9, false, "F6"},
struct LoopButton {
  const char* name;
  int control;
  int request;
  bool dummyOnPress;
  const char* key;
};
extern const std::vector<LoopButton> kLoopButtons;

// The frame a left click on RUN or GET writes first.
constexpr int kDummyFrame = 0;

// How a mouse button goes down and up.
enum class Press {
  Together,  // press and release handed over at once (remote desktop, touch, tools)
  Quick,     // xdotool's own click: 12 ms between press and release, one batch
  Slow,      // held 300 ms while the program runs
  Double,    // two quick clicks: a double click
};

class RealInput : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Panel handles of the running application.
  int main = 0, para1 = 0, para2 = 0, conn = 0;
  qxsim::Sensor& sensor() { return *sensor_; }

  // Runs the test's steps as the operator; afterwards a loop still running
  // is stopped (and the test has failed).
  void Operate(const std::function<void()>& steps);

  // ---- Acting --------------------------------------------------------------
  // The screen position of a control's centre (its field or button).
  QPoint Centre(int panel, int control) const;
  void Click(int panel, int control, Press press, int button = 1);
  void ClickAt(QPoint at, Press press, int button = 1);
  // xdotool key names: "Tab", "shift+Tab", "space", "Return", "F5", "ctrl+a".
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);

  // ---- Waiting -------------------------------------------------------------
  // Processes events until `done` or `seconds` have passed; returns done().
  bool WaitFor(const std::function<bool()>& done, double seconds = 5.0);
  // Processes events for `seconds` (to see that nothing happens).
  void Pump(double seconds);

  // ---- What the operator and the sensor see --------------------------------
  std::string Status() const;
  double Value(int panel, int control) const;
  bool Dimmed(int panel, int control) const;
  bool Visible(int panel, int control) const;
  std::string HelpText() const;     // the main panel's help box, "" when hidden
  std::string Focused() const;      // accessible name of the control with the focus
  QWidget* Widget(int panel, int control) const;
  // Frames the sensor received with `command`, and all of them in order.
  std::size_t Requests(int command) const;
  std::vector<int> Commands() const;

 private:
  std::shared_ptr<qxsim::Sensor> sensor_;
  std::filesystem::path dir_;
  bool booted_ = false;
};

// Test fixture for the Qt user-interface layer: the toolkit on the virtual
// clock, unattended popups, the fixture panels loaded and shown, and every
// callback recorded with the virtual time it ran at.
#pragma once

#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace uitest {

// Control numbers of the fixture's main panel.
enum : int {
  GO = 1, ZOOM, MODE, TEACH, LENGTH, STEP, RAM, TARGET, POWER, NAME, STATUS, HELP, LED, HEADER,
  LOGO, BAR, ROLL, DIMMED, STOP
};
constexpr int kMainResource = 7;
constexpr int kChildResource = 8;

struct Event {
  int panel, control, event, data1;
  double at;
  bool operator==(const Event& o) const {
    return panel == o.panel && control == o.control && event == o.event;
  }
};

// Everything the callbacks saw, in order.
std::vector<Event>& events();
// Events of one control, as event codes.
std::vector<int> eventsOf(int control);
// Runs inside the "Cb" callback after recording (nested-loop tests).
extern std::function<void(int control, int event)> onEvent;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QWidget* body(int control) const;  // the widget the operator works with
  // Processes events for one screen refresh, so the widgets show the model.
  static void settle();
  int main = 0, child = 0;
};

}  // namespace uitest

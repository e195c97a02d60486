#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/screen_pace.h"
#include "platform/qt/toolkit/toolkit.h"

namespace uitest {

std::function<void(int, int)> onEvent;

std::vector<Event>& events() {
  static std::vector<Event> e;
  return e;
}

std::vector<int> eventsOf(int control) {
  std::vector<int> out;
  for (const auto& e : events())
    if (e.control == control) out.push_back(e.event);
  return out;
}

namespace {

int recordControl(int panel, int control, int event, void*, int data1, int) {
  events().push_back({panel, control, event, data1, Timer()});
  if (onEvent) onEvent(control, event);
  return 0;
}

int recordPanel(int panel, int event, void*, int data1, int) {
  events().push_back({panel, 0, event, data1, Timer()});
  return 0;
}

// Takes the toolkit down before main returns.
class ToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { qx::ui::shutDownToolkit(); }
};
// gtest takes ownership of the environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace

void UiTest::SetUp() {
  qx::ui::initToolkit();
  qx::clock::useVirtualTime(true);
  qx::ui::setUnattended(true);
  qx::ui::clearAnswers();
  qx::ui::clearPopupLog();
  RegisterCallback("Cb", recordControl);
  RegisterPanelCallback("PanelCb", recordPanel);
  main = LoadPanel(0, QX_UI_FIXTURE, kMainResource);
  child = LoadPanel(main, QX_UI_FIXTURE, kChildResource);
  ASSERT_GT(main, 0);
  ASSERT_GT(child, 0);
  DisplayPanel(main);
  DisplayPanel(child);
  SetPanelPos(child, 320, 190);
  events().clear();
  onEvent = nullptr;
}

void UiTest::TearDown() {
  onEvent = nullptr;
  DiscardPanel(main);  // and its child
  ProcessSystemEvents();
}

QWidget* UiTest::body(int control) const { return qx::ui::controlAt(main, control)->body(); }

void UiTest::settle() {
  qx::clock::runUntil(Timer() + qx::ui::kDeadline);
  ProcessSystemEvents();
}

}  // namespace uitest

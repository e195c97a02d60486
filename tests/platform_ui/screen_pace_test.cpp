// What the program sets is read back at once and reaches the widgets within
// a screen refresh; many changes within one refresh cost one widget update;
// operator input is taken and shown at once.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/controls/led_lamp.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/screen_pace.h"
#include "platform/ui_automation.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

using namespace uitest;

namespace {

QLineEdit* edit(int panel, int control) {
  return static_cast<QLineEdit*>(qx::ui::controlAt(panel, control)->body());
}

}  // namespace

TEST_F(UiTest, ProgramChangesAreReadAtOnceAndShownWithinAScreenRefresh) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<bool()> readBack;  // the model
    std::function<bool()> shown;     // the widget
    std::function<void()> reveal = nullptr;  // puts an off-screen control on the screen
  };
  auto* lamp = static_cast<qx::ui::LedLamp*>(body(LED));
  const std::vector<Case> cases{
      {"numeric value", [&] { SetCtrlVal(main, LENGTH, 1.75); },
       [&] {
         double v = 0;
         GetCtrlVal(main, LENGTH, &v);
         return v == 1.75;
       },
       [&] { return edit(main, LENGTH)->text() == "1.750"; }},
      {"precision", [&] { SetCtrlAttribute(main, LENGTH, ATTR_PRECISION, 1); },
       [&] {
         int p = 0;
         GetCtrlAttribute(main, LENGTH, ATTR_PRECISION, &p);
         return p == 1;
       },
       [&] { return edit(main, LENGTH)->text() == "1.8"; }},
      {"LED", [&] { SetCtrlVal(main, LED, 1); },
       [&] {
         int on = 0;
         GetCtrlVal(main, LED, &on);
         return on == 1;
       },
       [&] { return lamp->lit(); }},
      {"text background", [&] { SetCtrlAttribute(main, LENGTH, ATTR_TEXT_BGCOLOR, VAL_RED); },
       [&] {
         int c = 0;
         GetCtrlAttribute(main, LENGTH, ATTR_TEXT_BGCOLOR, &c);
         return c == VAL_RED;
       },
       [&] { return body(LENGTH)->palette().color(QPalette::Base) == QColor(255, 0, 0); }},
      {"text field", [&] { SetCtrlVal(main, NAME, "line 2"); },
       [&] {
         std::string text;
         GetCtrlVal(main, NAME, &text);
         return text == "line 2";
       },
       [&] { return edit(main, NAME)->text() == "line 2"; }},
      {"value on a hidden panel", [&] { SetCtrlVal(child, 1, 77); },
       [&] {
         double v = 0;
         GetCtrlVal(child, 1, &v);
         return v == 77;
       },
       [&] { return edit(child, 1)->text() == "77"; }, [&] { DisplayPanel(child); }},
  };
  HidePanel(child);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_TRUE(c.readBack());
    EXPECT_FALSE(c.shown()) << "the widget work waits for the screen";
    settle();
    EXPECT_TRUE(c.readBack());
    if (c.reveal) {
      EXPECT_FALSE(c.shown()) << "nothing off the screen is drawn";
      c.reveal();
    }
    EXPECT_TRUE(c.shown());
  }
}

TEST_F(UiTest, ManyChangesWithinOneRefreshUpdateTheWidgetOnceWithTheLast) {
  QSignalSpy texts(edit(main, LENGTH), &QLineEdit::textChanged);
  for (int frame = 1; frame <= 20; ++frame) {
    SetCtrlVal(main, LENGTH, frame);
    SetCtrlAttribute(main, LENGTH, ATTR_TEXT_BGCOLOR, frame % 2 ? VAL_RED : VAL_DK_GREEN);
    double v = 0;
    GetCtrlVal(main, LENGTH, &v);
    EXPECT_EQ(v, frame);  // every frame's value is there at once
  }
  settle();
  EXPECT_EQ(texts.count(), 1);
  EXPECT_EQ(edit(main, LENGTH)->text(), "20.000");
  EXPECT_EQ(body(LENGTH)->palette().color(QPalette::Base), QColor(0, 128, 0));

  SetCtrlVal(main, LENGTH, 20);  // unchanged: no widget work at all
  settle();
  EXPECT_EQ(texts.count(), 1);
}

// A loop that draws a frame, sends its request and waits gets its widgets
// updated soon after, once a screen refresh has passed since the last
// update; frames closer together are shown together, by the deadline.
TEST_F(UiTest, AFrameDrawnBeforeWaitingIsShownOnceTheRequestHasLeft) {
  qx::ui::refreshNow();
  Delay(qx::ui::kEarly);
  SetCtrlVal(main, LENGTH, 2);
  ProcessSystemEvents();  // the request is still leaving
  EXPECT_EQ(edit(main, LENGTH)->text(), "0.000");
  Delay(qx::ui::kSettle);
  ProcessSystemEvents();
  EXPECT_EQ(edit(main, LENGTH)->text(), "2.000");

  const double changed = Timer();
  SetCtrlVal(main, LENGTH, 3);  // too soon after the last update
  ProcessSystemEvents();
  EXPECT_GT(qx::ui::nextRefreshDue(), Timer() + qx::ui::kSettle)
      << "no wake-up for a look that would find the last update too recent";
  Delay(qx::ui::kSettle);
  ProcessSystemEvents();
  EXPECT_EQ(edit(main, LENGTH)->text(), "2.000");
  while (edit(main, LENGTH)->text() != "3.000" && Timer() - changed < 1) ProcessSystemEvents();
  EXPECT_GE(Timer() - changed, qx::ui::kDeadline);
  EXPECT_LT(Timer() - changed, qx::ui::kDeadline + 0.002);
}

TEST_F(UiTest, OperatorInputIsTakenAndShownAtOnce) {
  QLineEdit* teach = edit(main, TEACH);
  teach->setFocus();
  teach->selectAll();
  QTest::keyClicks(teach, "12.7");
  // The program setting the value it already has leaves the typing alone.
  SetCtrlVal(main, TEACH, 512);
  settle();
  EXPECT_EQ(teach->text(), "12.7");
  QTest::keyClick(teach, Qt::Key_Return);
  double v = 0;
  GetCtrlVal(main, TEACH, &v);
  EXPECT_EQ(v, 13);  // whole numbers only
  EXPECT_EQ(teach->text(), "13");
  EXPECT_EQ(eventsOf(TEACH).back(), EVENT_COMMIT);

  // A new value from the program replaces the operator's unfinished input.
  teach->selectAll();
  QTest::keyClicks(teach, "4");
  SetCtrlVal(main, TEACH, 600);
  settle();
  EXPECT_EQ(teach->text(), "600");
}

// Text fields follow the same rules as number fields.
TEST_F(UiTest, ATextFieldKeepsTheOperatorsTypingUntilTheProgramSetsANewText) {
  QLineEdit* name = edit(main, NAME);
  SetCtrlVal(main, NAME, "old");
  settle();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "typed");
  SetCtrlVal(main, NAME, "old");  // unchanged
  settle();
  EXPECT_EQ(name->text(), "typed");
  QTest::keyClick(name, Qt::Key_Return);
  std::string text;
  GetCtrlVal(main, NAME, &text);
  EXPECT_EQ(text, "typed");
  EXPECT_EQ(eventsOf(NAME).back(), EVENT_COMMIT);

  name->selectAll();
  QTest::keyClicks(name, "x");
  SetCtrlVal(main, NAME, "new");
  settle();
  EXPECT_EQ(name->text(), "new");

  // Input from a script is the operator's: shown at once.
  qx::ui::setValue(main, NAME, "scripted");
  EXPECT_EQ(name->text(), "scripted");
}

TEST_F(UiTest, AScreenshotShowsTheLatestValues) {
  SetCtrlVal(main, LENGTH, 4.5);
  SetCtrlVal(main, LED, 1);
  QTemporaryDir dir;
  ASSERT_TRUE(qx::ui::screenshot(dir.filePath("shot.png").toStdString()));
  EXPECT_EQ(edit(main, LENGTH)->text(), "4.500");
  EXPECT_TRUE(static_cast<qx::ui::LedLamp*>(body(LED))->lit());
}

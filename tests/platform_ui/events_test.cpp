// Events reach the callbacks in the order a mouse produces them, from
// automation and from real (synthesized) mouse and key input alike.
#include "ui_fixture.h"

#include "platform/timeline.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace uitest;

namespace {

// Parses exactly one timeline line and performs it. It then runs the clock on by twice
// kPressDuration, so the release that ends a press has been sent before the caller checks. A
// failed ASSERT here ends only this helper, not the calling test.
void perform(const std::string& line) {
  std::vector<qx::timeline::Action> actions;
  std::string error;
  ASSERT_TRUE(qx::timeline::parse(line, &actions, &error)) << error;
  ASSERT_EQ(actions.size(), 1u);
  ASSERT_TRUE(qx::timeline::perform(actions[0], &error)) << error;
  qx::clock::runUntil(Timer() + 2 * qx::timeline::kPressDuration);  // a press's release
}

// events lists the control's events in the order they arrive; valueAfter is checked only when it
// is not NAN.
struct PressCase {
  int control;
  std::vector<int> events;
  double valueAfter;  // NAN: no value
};

}  // namespace

// "0 press main N" presses control N on panel main. The left click comes on the press and the
// commit on the release, so first and last event lie kPressDuration apart. RAM goes from on to 0,
// showing a press toggles a radio button off.
TEST_F(UiTest, PressSendsLeftClickThenValueChangeThenCommit) {
  const std::vector<PressCase> cases{
      {GO, {EVENT_LEFT_CLICK, EVENT_COMMIT}, NAN},
      {ZOOM, {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}, 1},
      {STEP, {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}, 1},
      {RAM, {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}, 0},  // was on: radios are not exclusive
      {TARGET, {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // Cleared per case, so each case sees only the events of its own press.
    events().clear();
    perform("0 press main " + std::to_string(c.control));
    EXPECT_EQ(eventsOf(c.control), c.events);
    for (const auto& e : events()) EXPECT_EQ(e.panel, main);
    EXPECT_NEAR(events().back().at - events().front().at, qx::timeline::kPressDuration, 1e-6);
    if (!std::isnan(c.valueAfter)) {
      double v = -1;
      GetCtrlVal(main, c.control, &v);
      EXPECT_EQ(v, c.valueAfter);
    }
  }
}

// The value is clamped to the field's range: TEACH 5000 becomes 1000 and POWER -20 becomes 0. A
// ring takes either an item's label (AUTO gives 1) or its value (3).
TEST_F(UiTest, SetSendsValueChangedThenCommitWithTheOperatorsLimits) {
  struct Case {
    int control;
    std::string value;
    double expected;
  };
  const std::vector<Case> cases{
      {MODE, "AUTO", 1}, {MODE, "3", 3}, {TEACH, "600", 600},
      {TEACH, "5000", 1000},  // typed beyond the field's range
      {POWER, "-20", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    events().clear();
    perform("0 set main " + std::to_string(c.control) + " " + c.value);
    EXPECT_EQ(eventsOf(c.control), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    double v = -1;
    GetCtrlVal(main, c.control, &v);
    EXPECT_EQ(v, c.expected);
  }
}

// Each line parses but perform fails. No event is sent, and MODE keeps its value 0, so a refused
// set changes nothing.
TEST_F(UiTest, InputAControlCannotTakeIsAnErrorAndSendsNothing) {
  const std::vector<std::string> lines{"0 set main 3 7",        // no ring item has 7
                                       "0 set main 5 1.5",      // a display
                                       "0 set main 4 plenty"};  // not a number
  for (const auto& line : lines) {
    std::vector<qx::timeline::Action> a;
    std::string error;
    ASSERT_TRUE(qx::timeline::parse(line, &a, &error));
    EXPECT_FALSE(qx::timeline::perform(a[0], &error)) << line;
  }
  EXPECT_TRUE(events().empty());
  double mode = -1;
  GetCtrlVal(main, MODE, &mode);
  EXPECT_EQ(mode, 0);
}

// Controls are named by number or by label ("dimmed button", "GO button"), and child is hidden as
// a whole panel. Each action succeeds as a no-op. The hidden ZOOM also keeps its value 0 despite
// the set.
TEST_F(UiTest, DimmedOrHiddenControlsGetNoOperatorEvents) {
  SetCtrlAttribute(main, GO, ATTR_DIMMED, 1);
  SetCtrlAttribute(main, ZOOM, ATTR_VISIBLE, 0);
  HidePanel(child);
  for (const char* line : {"0 press main 1", "0 press main \"dimmed button\"", "0 press main 2",
                           "0 rightclick main 1", "0 key main 1", "0 leftclick main \"GO button\"",
                           "0 press para1 2", "0 set main \"ZOOM toggle\" 1"}) {
    SCOPED_TRACE(line);
    std::vector<qx::timeline::Action> a;
    std::string error;
    ASSERT_TRUE(qx::timeline::parse(line, &a, &error));
    EXPECT_TRUE(qx::timeline::perform(a[0], &error)) << "a no-op, not an error: " << error;
  }
  EXPECT_TRUE(events().empty());
  double zoom = -1;
  GetCtrlVal(main, ZOOM, &zoom);
  EXPECT_EQ(zoom, 0);

  // A real mouse click on a dimmed control sends nothing either, not just automation.
  QTest::mouseClick(body(DIMMED), Qt::LeftButton);
  EXPECT_TRUE(events().empty());
}

// One SetCtrlVal per kind of control. ProcessSystemEvents delivers anything queued, so the empty
// list shows only operator input sends events.
TEST_F(UiTest, ProgrammaticChangesSendNoEvents) {
  SetCtrlVal(main, ZOOM, 1);
  SetCtrlVal(main, MODE, 3);
  SetCtrlVal(main, TEACH, 100);
  SetCtrlVal(main, POWER, 42);
  SetCtrlVal(main, TARGET, 2);
  SetCtrlVal(main, NAME, "x");
  SetCtrlVal(main, STEP, 1);
  ProcessSystemEvents();
  EXPECT_TRUE(events().empty());
}

// GO sends its left click on the mouse press and its commit only on the release. A toggle's click
// sends all three events and sets it to 1. A right click sends only the right-click event, with no
// commit.
TEST_F(UiTest, RealMouseOnButtonAndToggle) {
  QTest::mousePress(body(GO), Qt::LeftButton);
  EXPECT_EQ(eventsOf(GO), std::vector<int>{EVENT_LEFT_CLICK});  // on the press already
  QTest::mouseRelease(body(GO), Qt::LeftButton);
  EXPECT_EQ(eventsOf(GO), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));

  QTest::mouseClick(body(ZOOM), Qt::LeftButton);
  EXPECT_EQ(eventsOf(ZOOM), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}));
  int zoom = 0;
  GetCtrlVal(main, ZOOM, &zoom);
  EXPECT_EQ(zoom, 1);

  QTest::mouseClick(body(STOP), Qt::RightButton);
  EXPECT_EQ(eventsOf(STOP), std::vector<int>{EVENT_RIGHT_CLICK});
}

// Typing "77" and Return sends three keypresses, then a single value change and commit, so the
// value is taken on Return. data1 holds the key: '7' for the first, 13 for Return. Key Up steps 77
// to 78 and commits at once, and Key Down moves the ring from 0 to item 1.
TEST_F(UiTest, RealKeyboardOnNumericAndRing) {
  auto* edit = static_cast<QLineEdit*>(body(TEACH));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "77");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(eventsOf(TEACH), (std::vector<int>{EVENT_KEYPRESS, EVENT_KEYPRESS, EVENT_KEYPRESS,
                                               EVENT_VAL_CHANGED, EVENT_COMMIT}));
  EXPECT_EQ(events()[0].data1, '7');
  EXPECT_EQ(events()[2].data1, 13);
  double teach = 0;
  GetCtrlVal(main, TEACH, &teach);
  EXPECT_EQ(teach, 77);

  events().clear();
  QTest::keyClick(edit, Qt::Key_Up);  // steps by one
  GetCtrlVal(main, TEACH, &teach);
  EXPECT_EQ(teach, 78);
  EXPECT_EQ(eventsOf(TEACH), (std::vector<int>{EVENT_KEYPRESS, EVENT_VAL_CHANGED, EVENT_COMMIT}));

  events().clear();
  QTest::keyClick(body(MODE), Qt::Key_Down);
  EXPECT_EQ(eventsOf(MODE), (std::vector<int>{EVENT_KEYPRESS, EVENT_VAL_CHANGED, EVENT_COMMIT}));
  int mode = -1;
  GetCtrlVal(main, MODE, &mode);
  EXPECT_EQ(mode, 1);
}


// A screen reader works buttons through their accessible actions: a toggle
// or radio button it flips sends the value change and the commit a click
// would (a program acting on the commit acts), a button it presses commits.
TEST_F(UiTest, AccessibleActionsPressAsAClickDoes) {
  // events are those expected from an accessible action. No left click is expected, unlike a real
  // press.
  struct Case {
    int control;
    std::vector<int> events;
  };
  for (const Case& c : {Case{ZOOM, {EVENT_VAL_CHANGED, EVENT_COMMIT}}, Case{RAM, {EVENT_VAL_CHANGED, EVENT_COMMIT}},
                        Case{GO, {EVENT_COMMIT}}}) {
    SCOPED_TRACE(c.control);
    // Each control is enabled and shown first, since dimmed or hidden controls get no operator
    // events.
    SetCtrlAttribute(main, c.control, ATTR_DIMMED, 0);
    SetCtrlAttribute(main, c.control, ATTR_VISIBLE, 1);
    events().clear();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(body(c.control));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    const QStringList actions = a->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    a->actionInterface()->doAction(actions.front());
    // A pressed button is shown down for a moment, then clicks.
    QTest::qWaitFor([&] { return eventsOf(c.control) == c.events; }, 2000);
    EXPECT_EQ(eventsOf(c.control), c.events) << actions.join(",").toStdString();
  }
}

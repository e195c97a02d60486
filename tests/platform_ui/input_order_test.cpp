// Operator input reaches the callbacks one press at a time, however the
// window system hands it over: the events of a press in order, each callback
// of a press to its end before the next event is delivered, and a commit
// loop that sees later presses.  Keys press buttons; shortcuts press their
// control; the wheel leaves unfocused fields alone.
//
// Input goes to the panel's window as the window system hands it over: a
// batch of it arrives at once, and a callback that processes events (as
// RUN's left click does when it writes its frame) gets the rest of the
// batch delivered right inside it.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/keyboard/focus_ring.h"
#include "platform/qt/panels/panel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <deque>
#include <memory>

using namespace uitest;

namespace {

// What a callback saw when it started.
struct Started {
  int control, event;
  bool insideOther;  // another callback of a left click or value change was running
};
std::vector<Started> started;
int pressCallbacksRunning = 0;

// Input handed over by the window system and not delivered yet.
std::deque<std::function<void()>> arriving;

// Processing events: what has arrived is delivered, then what waits.
void processEvents() {
  while (!arriving.empty()) {
    auto next = std::move(arriving.front());
    arriving.pop_front();
    next();
  }
  for (int i = 0; i < 20; ++i) ProcessSystemEvents();
}

// Like the RUN button's left click, which writes a frame and processes
// events: every left click and value change processes events.
void busyPress(int control, int event) {
  started.push_back({control, event, pressCallbacksRunning > 0});
  if (event != EVENT_LEFT_CLICK && event != EVENT_VAL_CHANGED) return;
  ++pressCallbacksRunning;
  processEvents();
  --pressCallbacksRunning;
}

// A second press close after the first, on the same spot, is a double click.
enum class Act { Press, Release, MoveAway };
struct Step {
  Act act;
  int control;
};

class InputOrderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    started.clear();
    arriving.clear();
    pressCallbacksRunning = 0;
    qx::ui::setFocusRingKeyboard(false);  // as after a mouse press
    settle();
  }

  QWindow* window() const { return qx::ui::panelAt(main)->widget()->windowHandle(); }
  int timestamp = 100000;
  QPoint inWindow(int control) const {
    QWidget* w = body(control);
    return w->mapTo(w->window(), w->rect().center());
  }

  // The steps arrive at once; the first is delivered, the rest while its
  // callbacks process events or after them.  They take the window system's
  // way in (the toolkit's own test entry), which tells double clicks.
  void post(const std::vector<Step>& steps) {
    const QPoint away(590, 410);  // the header strip: nothing to click there
    bool moved = false;
    for (const Step& s : steps) {
      QEvent::Type type = QEvent::MouseButtonPress;
      Qt::MouseButtons held = Qt::LeftButton;
      Qt::MouseButton button = Qt::LeftButton;
      switch (s.act) {
        case Act::Press: break;
        case Act::Release: type = QEvent::MouseButtonRelease, held = Qt::NoButton; break;
        case Act::MoveAway: type = QEvent::MouseMove, moved = true, button = Qt::NoButton; break;
      }
      const QPoint at = moved ? away : inWindow(s.control);
      QWindow* w = window();
      const int t = (timestamp += 10);
      arriving.push_back([=] {
        qt_handleMouseEvent(w, QPointF(at), QPointF(w->mapToGlobal(at)), held, button, type, Qt::NoModifier, t);
      });
    }
    processEvents();
    for (int i = 0; i < 200; ++i) ProcessSystemEvents();
    timestamp += 10000;  // the next batch is no double click
  }

  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false,
           const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text, repeat);
    QCoreApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text, repeat);
    QCoreApplication::sendEvent(window(), &release);
    for (int i = 0; i < 20; ++i) ProcessSystemEvents();
  }

  void focus(int control) {
    QWidget* target = control == POWER ? body(POWER)->findChild<QSlider*>() : body(control);
    target->window()->activateWindow();
    ProcessSystemEvents();
    target->setFocus(Qt::OtherFocusReason);
    ProcessSystemEvents();
    ASSERT_EQ(QApplication::focusWidget(), target);
  }
};

}  // namespace

TEST_F(InputOrderTest, APressHandedOverAtOnceRunsItsCallbacksOneAfterTheOther) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Event> expected;
  };
  const std::vector<Case> cases{
      {"instantaneous click",
       {{Act::Press, GO}, {Act::Release, GO}},
       {{main, GO, EVENT_LEFT_CLICK, 0, 0}, {main, GO, EVENT_COMMIT, 0, 0}}},
      {"instantaneous click on a toggle",
       {{Act::Press, ZOOM}, {Act::Release, ZOOM}},
       {{main, ZOOM, EVENT_LEFT_CLICK, 0, 0},
        {main, ZOOM, EVENT_VAL_CHANGED, 0, 0},
        {main, ZOOM, EVENT_COMMIT, 0, 0}}},
      {"double click",
       {{Act::Press, GO}, {Act::Release, GO}, {Act::Press, GO}, {Act::Release, GO}},
       {{main, GO, EVENT_LEFT_CLICK, 0, 0},
        {main, GO, EVENT_COMMIT, 0, 0},
        {main, GO, EVENT_LEFT_CLICK, 0, 0},
        {main, GO, EVENT_COMMIT, 0, 0}}},
      {"two buttons, one right after the other",
       {{Act::Press, GO}, {Act::Release, GO}, {Act::Press, STOP}, {Act::Release, STOP}},
       {{main, GO, EVENT_LEFT_CLICK, 0, 0},
        {main, GO, EVENT_COMMIT, 0, 0},
        {main, STOP, EVENT_LEFT_CLICK, 0, 0},
        {main, STOP, EVENT_COMMIT, 0, 0}}},
      {"press that leaves the button before the release",
       {{Act::Press, GO}, {Act::MoveAway, GO}, {Act::Release, GO}},
       {{main, GO, EVENT_LEFT_CLICK, 0, 0}}},
  };
  onEvent = busyPress;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events().clear();
    started.clear();
    post(c.steps);
    EXPECT_EQ(events(), c.expected);
    for (const auto& s : started) EXPECT_FALSE(s.insideOther) << s.control << "/" << s.event;
    // Nothing is left pressed: a click right after works as ever.
    events().clear();
    post({{Act::Press, STOP}, {Act::Release, STOP}});
    EXPECT_EQ(eventsOf(STOP), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
  }
  int zoom = -1;
  GetCtrlVal(main, ZOOM, &zoom);
  EXPECT_EQ(zoom, 1);
}

// GO's commit loops like RUN until STOP's left click: its own left click,
// handed over together with everything else, must not end it, and STOP's
// press must reach the callbacks inside the loop.
TEST_F(InputOrderTest, ALoopStartedByACommitSeesLaterPressesButNotItsOwn) {
  bool stopClicked = false, looping = false;
  int stopClicksInsideLoop = 0;
  onEvent = [&](int control, int event) {
    if (control == STOP && event == EVENT_LEFT_CLICK) {
      stopClicked = true;
      if (looping) ++stopClicksInsideLoop;
    }
    if (control == GO && event == EVENT_LEFT_CLICK) {
      stopClicked = false;  // the left click before the loop, as RUN's dummy frame
      processEvents();
    }
    if (control != GO || event != EVENT_COMMIT) return;
    looping = true;
    for (int pass = 0; pass < 100000 && !stopClicked; ++pass) ProcessSystemEvents();
    looping = false;
  };
  post({{Act::Press, GO}, {Act::Release, GO}, {Act::Press, STOP}, {Act::Release, STOP}});
  EXPECT_EQ(stopClicksInsideLoop, 1);
  EXPECT_EQ(events(), (std::vector<Event>{{main, GO, EVENT_LEFT_CLICK, 0, 0},
                                         {main, GO, EVENT_COMMIT, 0, 0},
                                         {main, STOP, EVENT_LEFT_CLICK, 0, 0},
                                         {main, STOP, EVENT_COMMIT, 0, 0}}));
}

TEST_F(InputOrderTest, SpaceEnterAndReturnPressAFocusedButtonLikeAClick) {
  struct Case {
    int control, key;
    std::vector<int> events;
  };
  const std::vector<Case> cases{
      {GO, Qt::Key_Space, {EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_COMMIT}},
      {GO, Qt::Key_Return, {EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_COMMIT}},
      {GO, Qt::Key_Enter, {EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_COMMIT}},
      {ZOOM, Qt::Key_Space, {EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}},
      {STEP, Qt::Key_Return, {EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}},
      {TARGET, Qt::Key_Space, {EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}},
  };
  onEvent = busyPress;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    focus(c.control);
    events().clear();
    started.clear();
    key(c.key, Qt::NoModifier, false, c.key == Qt::Key_Space ? " " : "\r");
    EXPECT_EQ(eventsOf(c.control), c.events);
    EXPECT_EQ(events().size(), c.events.size());
    for (const auto& s : started) EXPECT_FALSE(s.insideOther);
  }
  double target = 0;
  GetCtrlVal(main, TARGET, &target);
  EXPECT_EQ(target, 2);
}

// A button whose press dims it (RUN) hands the focus on; the key, still
// held, repeats at the next control and must not press or reach it (a key
// on STOP stops RUN).  The toolkit flags repeats, or (on X, when events
// are read as they come) hands them over as release and press pairs with
// one time stamp each.
TEST_F(InputOrderTest, AHeldKeyPressesOnceAndItsRepeatsReachNoOtherControl) {
  onEvent = [this](int control, int event) {
    if (control == GO && event == EVENT_COMMIT) SetCtrlAttribute(main, GO, ATTR_DIMMED, 1);
  };
  for (bool flagged : {true, false}) {
    SCOPED_TRACE(flagged ? "flagged repeats" : "release and press pairs");
    SetCtrlAttribute(main, GO, ATTR_DIMMED, 0);
    focus(GO);
    events().clear();
    auto send = [this](QEvent::Type type, bool repeat, quint64 at) {
      QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", repeat);
      e.setTimestamp(at);
      QCoreApplication::sendEvent(window(), &e);
    };
    send(QEvent::KeyPress, false, 1000);
    EXPECT_EQ(QApplication::focusWidget(), body(ZOOM)) << "the focus goes on to the next button";
    for (quint64 at = 1500; at < 1700; at += 40) {
      send(QEvent::KeyRelease, flagged, at);
      send(QEvent::KeyPress, flagged, at);
    }
    send(QEvent::KeyRelease, false, 1800);
    ProcessSystemEvents();
    EXPECT_EQ(events(), (std::vector<Event>{{main, GO, EVENT_KEYPRESS, 0, 0},
                                           {main, GO, EVENT_LEFT_CLICK, 0, 0},
                                           {main, GO, EVENT_COMMIT, 0, 0}}));
  }
  // A key pressed again is a new press.
  focus(STOP);
  events().clear();
  key(Qt::Key_Space, Qt::NoModifier, false, " ");
  key(Qt::Key_Space, Qt::NoModifier, false, " ");
  EXPECT_EQ(eventsOf(STOP), (std::vector<int>{EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_COMMIT,
                                              EVENT_KEYPRESS, EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

TEST_F(InputOrderTest, AShortcutPressesItsControlOnlyWhileItCouldBeClicked) {
  focus(NAME);  // typing goes here; shortcut keys of controls shown must not
  key(Qt::Key_F5);
  EXPECT_EQ(events(), (std::vector<Event>{{main, GO, EVENT_LEFT_CLICK, 0, 0},
                                         {main, GO, EVENT_COMMIT, 0, 0}}));

  struct Case {
    const char* what;
    std::function<void()> before;
    int key;
    std::vector<Event> expected;
  };
  const std::vector<Case> cases{
      {"a repeat of the held key", [] {}, Qt::Key_F5, {}},
      {"the control dimmed", [&] { SetCtrlAttribute(main, GO, ATTR_DIMMED, 1); }, Qt::Key_F5, {}},
      // Hidden, the key is no shortcut: an ordinary key for the focused field.
      {"the control hidden", [&] { SetCtrlAttribute(main, STOP, ATTR_VISIBLE, 0); }, Qt::Key_F8,
       {{main, NAME, EVENT_KEYPRESS, 0, 0}}},
      {"its panel hidden", [&] { HidePanel(child); }, Qt::Key_Escape, {{main, NAME, EVENT_KEYPRESS, 0, 0}}},
      {"its panel shown", [&] { DisplayPanel(child); }, Qt::Key_Escape,
       {{child, 2, EVENT_LEFT_CLICK, 0, 0}, {child, 2, EVENT_COMMIT, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    focus(NAME);
    events().clear();
    key(c.key, Qt::NoModifier, std::string(c.what).find("repeat") != std::string::npos);
    EXPECT_EQ(events(), c.expected);
  }
  std::string name;
  GetCtrlVal(main, NAME, &name);
  EXPECT_EQ(name, "");
}

TEST_F(InputOrderTest, TheWheelChangesOnlyAFocusedField) {
  auto wheel = [](QWidget* w, int notches) {
    QWheelEvent e(QPointF(w->rect().center()), QPointF(w->mapToGlobal(w->rect().center())), QPoint(),
                  QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    ProcessSystemEvents();
  };
  struct Case {
    int control;
    QWidget* target;
    int notches;
    double before, focused;
  };
  const std::vector<Case> cases{
      {MODE, body(MODE), -1, 0, 1},  // down: the next item
      {TEACH, body(TEACH), 2, 512, 514},
      {POWER, body(POWER)->findChild<QSlider*>(), 1, 500, 503},  // the slider's own step
  };
  focus(NAME);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    events().clear();
    wheel(c.target, c.notches);
    double v = -1;
    GetCtrlVal(main, c.control, &v);
    EXPECT_EQ(v, c.before);
    EXPECT_TRUE(events().empty());
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    focus(c.control);
    events().clear();
    wheel(c.target, c.notches);
    double v = -1;
    GetCtrlVal(main, c.control, &v);
    EXPECT_EQ(v, c.focused);
    EXPECT_EQ(eventsOf(c.control).back(), EVENT_COMMIT);
  }
}

TEST_F(InputOrderTest, TheFocusRingShowsWhileTheKeyboardIsInUse) {
  focus(TEACH);
  EXPECT_EQ(qx::ui::focusRing(), nullptr);  // no key pressed yet
  key(Qt::Key_Shift);
  QWidget* ring = qx::ui::focusRing();
  ASSERT_NE(ring, nullptr);
  const QRect field(body(TEACH)->mapTo(ring->parentWidget(), QPoint(0, 0)), body(TEACH)->size());
  EXPECT_TRUE(ring->geometry().contains(field));
  EXPECT_FALSE(field.contains(ring->geometry()));

  focus(GO);  // it follows the focus
  ring = qx::ui::focusRing();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->geometry().contains(QRect(body(GO)->mapTo(ring->parentWidget(), QPoint(0, 0)), body(GO)->size())));

  post({{Act::Press, ZOOM}, {Act::Release, ZOOM}});  // the mouse takes over
  EXPECT_EQ(qx::ui::focusRing(), nullptr);
}

// Operator input to the panel windows, delivered one press at a time.
//
// A press sends its events in order: the left click when the button goes
// down, then (on release) the value change and the commit.  The callbacks
// of the left click and of the value change run to their end before the
// next event of that press, and before any later input, is delivered, even
// when they process events themselves (a left click that writes a frame and
// waits) and the window system has handed over the press and the release
// together (an instantaneous click, a double click, a remote desktop).
// Input that arrives meanwhile is held, as the window system delivered it,
// and replayed in its order once the callback has returned; it is then
// taken to the widget that is under the mouse or has the focus at that
// moment, as if it had just arrived.
//
// Commit callbacks do not hold input: a continuous mode (RUN, VIDEO, the
// recorder) runs inside its button's commit callback and must see the STOP
// button and every other control while it runs.  So callbacks of events
// other than the commit must not wait for operator input on the panels.
//
// The same filter hands a key typed in a panel window to the shortcuts
// before any widget sees it, and tells whether the operator is using the
// keyboard or the mouse (the focus ring).  What a panel window is, and who
// gets those, the toolkit passes in: this layer knows no panel.
#pragma once

#include <functional>

class QKeyEvent;
class QObject;
class QWidget;

namespace qx::ui {

struct InputOrderHooks {
  // The top-level panel window whose window-system window is `target`, or
  // null: input anywhere else passes untouched.
  std::function<QWidget*(QObject* target)> panelWindow;
  // A key pressed in a panel window, before any widget: true when used up.
  std::function<bool(QWidget* window, const QKeyEvent& key)> keyInWindow;
  // The operator's latest press was a key (true) or a mouse button (false).
  std::function<void(bool keyboard)> inputMode;
};

// Installed by initToolkit, removed by shutDownToolkit.
void startInputOrder(InputOrderHooks hooks);
void stopInputOrder();

// While one lives, operator input to the panel windows is held.
class InputHold {
 public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 private:
  bool holding_ = false;
};

// A key press that only repeats a key held down.  The toolkit does not
// always say so: on X, when the program reads the window system's events
// as they come (as a running loop does), a held key arrives as release and
// press pairs, each pair with one time stamp.
bool isKeyRepeat(const QKeyEvent& press);

}  // namespace qx::ui

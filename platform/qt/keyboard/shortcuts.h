// Keyboard shortcuts of controls: the panel file gives a control a key
// ("shortcut": "F5"); typing it anywhere in the control's window presses
// the control as a mouse click does (left click, value change, commit), but
// only while the operator could click it (not dimmed, not hidden, its panel
// shown).  While the control shows, also dimmed, the key is its own and
// never reaches the control that has the focus (F5 again during RUN must not
// reach STOP, which stops on any key); while it is hidden (Escape while the
// connection panel is closed) the key is an ordinary key.
#pragma once

class QKeyEvent;
class QWidget;

namespace qx::ui {

// A key pressed in the panel window `window`: presses the control whose
// shortcut it is.  True when the key was used up.
bool pressShortcut(QWidget* window, const QKeyEvent& key);

}  // namespace qx::ui

// Acting as the operator, with the outcome spelled out: the operator
// timeline reports a click on a dimmed control as a no-op and a value a
// control cannot take as an error.  ui_automation.h's calls wrap these.
#pragma once

#include <string>

namespace qx::ui {

enum class Outcome {
  Done,
  Ignored,   // dimmed or hidden: a mouse would do nothing either
  Rejected,  // the control takes no such input, or not that value
  NotFound,  // no such panel or control
};

Outcome leftClickControl(int panel, int control);
Outcome toggleControl(int panel, int control);
Outcome commitControl(int panel, int control);
// The mouse button coming up on a control: toggles, check boxes, radio
// buttons and switches flip (EVENT_VAL_CHANGED), then EVENT_COMMIT.
Outcome releaseControl(int panel, int control);
// A press and release at once, as a key or a shortcut makes it: the left
// click, then (unless its callback dimmed or hid the control, which ends a
// mouse press too) the release.
Outcome pressControl(int panel, int control);
Outcome rightClickControl(int panel, int control);
Outcome setControlValue(int panel, int control, const std::string& value);
Outcome keyPressControl(int panel, int control, int key);

}  // namespace qx::ui

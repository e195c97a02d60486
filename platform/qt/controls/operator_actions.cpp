/*
 * Carries out operator actions on a control found by panel and control number, and reports each
 * result as an Outcome. Every action first checks that the control can be reached. A missing
 * control gives NotFound, and one that is not operable gives Ignored; in both cases no event is
 * sent. Clicks, commit and key presses only emit the matching event. Toggle, press, release and
 * set-value act on the control through its own methods.
 */
#include "platform/qt/controls/operator_actions.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/controls/control_lookup.h"
#include "platform/qt/runtime/app_text.h"
#include "platform/ui.h"

namespace qx::ui {
namespace {

// The control, if the operator can reach it; the outcome otherwise.
Control* reachable(int panel, int control, Outcome* outcome) {
  // Gives NotFound for no control, Ignored when it is not operable, and Done otherwise. Only Done
  // hands back the control pointer.
  Control* c = controlAt(panel, control);
  *outcome = !c ? Outcome::NotFound : (c->operable() ? Outcome::Done : Outcome::Ignored);
  return *outcome == Outcome::Done ? c : nullptr;
}

Outcome sendEvent(int panel, int control, int event, int eventData1 = 0) {
  Outcome o;
  if (Control* c = reachable(panel, control, &o)) c->emitEvent(event, eventData1);
  return o;
}

}  // namespace

Outcome leftClickControl(int panel, int control) { return sendEvent(panel, control, EVENT_LEFT_CLICK); }
Outcome commitControl(int panel, int control) { return sendEvent(panel, control, EVENT_COMMIT); }
Outcome rightClickControl(int panel, int control) { return sendEvent(panel, control, EVENT_RIGHT_CLICK); }
Outcome keyPressControl(int panel, int control, int key) {
  return sendEvent(panel, control, EVENT_KEYPRESS, key);
}

Outcome toggleControl(int panel, int control) {
  Outcome o;
  Control* c = reachable(panel, control, &o);
  if (!c) return o;
  // Only a control that flips on a click can be toggled. A toggle sends VAL_CHANGED but no COMMIT.
  if (!c->flipsOnClick()) return Outcome::Rejected;
  c->flip();
  c->emitEvent(EVENT_VAL_CHANGED);
  return Outcome::Done;
}

Outcome releaseControl(int panel, int control) {
  Outcome o;
  if (Control* c = reachable(panel, control, &o)) c->release();
  return o;
}

Outcome pressControl(int panel, int control) {
  Outcome o;
  if (Control* c = reachable(panel, control, &o)) c->press();
  return o;
}

Outcome setControlValue(int panel, int control, const std::string& value) {
  Outcome o;
  Control* c = reachable(panel, control, &o);
  if (!c) return o;
  // A value the control refuses sends no event at all.
  if (!c->operatorValue(fromApp(value))) return Outcome::Rejected;
  c->emitEvent(EVENT_VAL_CHANGED);
  // The callback may have dimmed, hidden or discarded it meanwhile.
  if (Control* again = controlAt(panel, control)) again->emitEvent(EVENT_COMMIT);
  return Outcome::Done;
}

}  // namespace qx::ui

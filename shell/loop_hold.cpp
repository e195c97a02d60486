// The continuous loop held between cycles (loop_hold.h).
#include "shell/loop_hold.h"

#include "platform/clock.h"
#include "shell/session_state.h"

void LoopHold::setHeld(bool held) {
  held_ = held;
  if (!held) steps_ = 0;
}

void LoopHold::step() {
  if (held_) ++steps_;
}

void LoopHold::betweenCycles() {
  if (boundary_) boundary_();
  if (!held_) return;
  waiting_ = true;
  // No deadline: the pass sleeps until a click, a scripted action or a
  // close comes.
  while (held_ && steps_ == 0 && Session().stop_flag == 0 && !qx::clock::quitRequested())
    qx::clock::processEventsUntil(qx::clock::kNever);
  waiting_ = false;
  if (steps_ > 0) --steps_;
}

LoopHold& TheLoopHold() {
  static LoopHold hold;
  return hold;
}

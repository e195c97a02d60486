// Holding the continuous loop (RUN or VIDEO) between two cycles, for a
// replay's PAUSE and its steps.  The loops call betweenCycles() where one
// cycle has ended and the next request is not yet sent (and once before the
// first).  While the hold is on they wait there with no request on the line,
// so no reply can time out, until the hold is released, a step lets one more
// cycle through, or STOP ends the loop.
#pragma once

#include <functional>

class LoopHold {
 public:
  void setHeld(bool held);
  bool held() const { return held_; }
  // One more cycle while held (several presses, as many cycles).
  void step();
  // True while a loop waits in betweenCycles().
  bool waiting() const { return waiting_; }
  // Told at every boundary, before any waiting: where the loop stands.
  void onBoundary(std::function<void()> told) { boundary_ = std::move(told); }

  // The loops' side.
  void betweenCycles();

 private:
  bool held_ = false;
  bool waiting_ = false;
  int steps_ = 0;
  std::function<void()> boundary_;
};

// The program's one hold (one loop runs at a time).
LoopHold& TheLoopHold();

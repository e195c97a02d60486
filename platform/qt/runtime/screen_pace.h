// Widget work at screen pace.
//
// Controls and graphs change their model at once (a value set is read back
// at once) and ask here for their widgets to be brought up to date.  The
// refresh runs in the toolkit's pump, at the start of an event-processing
// pass:
//   - once, in the first pass at least kSettle after fresh changes, if kEarly
//     has passed since the last refresh: a loop that draws a frame, sends
//     its next request and processes events gets its widgets updated while
//     it waits for the reply, after the request has left (a look that would
//     come too soon after the last refresh is not waited for);
//   - in any pass once kDeadline has passed since the first change waiting;
//   - on the real clock also from a timer at that deadline, so the widgets
//     follow inside modal dialogs too.
// So many changes within one screen refresh cost one widget update, and a
// change reaches the screen within kDeadline.  Both clocks follow the same
// rules (tests run them on the virtual clock).
#pragma once

#include <vector>

namespace qx::ui {

constexpr double kSettle = 0.001;    // seconds
constexpr double kEarly = 0.025;     // seconds
constexpr double kDeadline = 0.030;  // seconds

class Refreshable {
 public:
  // Brings the widgets up to date with the model.
  virtual void refresh() = 0;

 protected:
  Refreshable() = default;
  ~Refreshable();
  Refreshable(const Refreshable&) = delete;
  Refreshable& operator=(const Refreshable&) = delete;

  // The model changed: refresh at screen pace.
  void requestRefresh();

 private:
  friend class ScreenPace;
  bool queued_ = false;
};

// Called by the toolkit's pump: refreshes what waits when it is due; true
// when it did.
bool refreshWhenDue();
// When the pump should next look (clock seconds), qx::clock::kNever when
// nothing waits: the clock's idle wait ends there, so the rules above hold
// however long the program would otherwise sleep.
double nextRefreshDue();
// Refreshes everything that waits, now (screenshots, tests).
void refreshNow();
// Drops what waits and the timer (at shut-down).
void stopRefreshes();

}  // namespace qx::ui

// Replaying a capture from the window.  OPEN CAPTURE asks for a capture
// file, checks it, puts it behind the COM port in place of the sensor and
// runs the handshake again, so GET, RUN and VIDEO answer from the capture;
// while it is open the button reads CLOSE CAPTURE and puts the sensor back
// (the port as it was, and the handshake as RECONNECT runs it).
//
// While a capture is open the window grows a replay strip below the status
// field: the position slider (percent of the capture's time, with the
// seconds beside it), STEP BACK and STEP, and the threshold being tried
// (replay_retune.h).  PAUSE holds the running loop between two cycles
// (shell/loop_hold.h), so nothing times out however long it is held; a
// step lets one cycle through (a value in RUN, a profile in VIDEO), a step
// back goes to the start of the cycle before the one shown and lets that
// one through.  A slider moved while a loop has an exchange on the line
// takes effect at the end of that cycle.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/capture_profiles.h"
#include "capture/replay.h"
#include "platform/com_backend.h"

// The window's one replay, behind the program's COM ports while it lasts.
class WindowReplay {
 public:
  static constexpr int kMaxPort = 255;

  // Loads `path`; false with the reason in *error when the capture is
  // refused (nothing changes then).  Otherwise the replay serves every COM
  // port from the next opening on; what served them before is kept.
  bool open(const std::string& path, std::string* error);
  // A replay the command line put behind the ports (--replay FILE).
  void adopt(std::shared_ptr<qx::capture::Replay> replay);
  // Puts back what served the ports before and forgets the replay.
  void close();
  bool isOpen() const { return replay_ != nullptr; }
  const std::shared_ptr<qx::capture::Replay>& replay() const { return replay_; }
  // The capture's VIDEO profiles, read when it was opened.
  const std::vector<CapturedProfile>& profiles() const { return profiles_; }

  // The position as percent of the capture's time, and back.
  std::size_t positionAt(double percent) const;
  double percentAt(std::size_t position) const;
  // "4.8 s / 9.1 s": the time of a position into the capture, and its length.
  std::string timeText(std::size_t position) const;

  // Moves the replay to a position: at once when no exchange can be on the
  // line (no loop runs, or it is held), else at the end of the cycle.
  void seekTo(std::size_t position);
  // The loop passed a cycle boundary (shell/loop_hold.h).
  void noteBoundary();
  // Goes to the start of the cycle before the one shown; false when this
  // loop has shown no cycle before it.
  bool seekPreviousCycle();

  // Whom to tell that a capture was opened or closed (the tried threshold
  // starts afresh then); set where the window is wired.
  void onChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  void notifyChanged() const {
    if (changed_) changed_();
  }

 private:
  void seekNow(std::size_t position);
  void loadProfiles();

  std::shared_ptr<qx::capture::Replay> replay_;
  std::array<qx::com::BackendFactory, kMaxPort + 1> saved_{};
  std::vector<CapturedProfile> profiles_;
  // The replay's position at each cycle boundary of the loop, latest last.
  std::deque<std::size_t> boundaries_;
  std::optional<std::size_t> pendingSeek_;
  double shownAt_ = -1e9;  // when the slider last followed the replay
  std::function<void()> changed_;
};
WindowReplay& TheWindowReplay();

// Shows or hides the replay strip and grows or shrinks the window for it
// (hidden before the settings keep the window's size).
void ShowReplayStrip(bool shown);

// --replay FILE in the window: the replay the command line put behind the
// ports, with the strip from the start of the event loop on.
void ShowCommandLineReplay(std::shared_ptr<qx::capture::Replay> replay);

int CC_BTNOpenCapture(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGBTNReplayPause(int panel, int control, int event, void* data, int e1, int e2);
int CC_SLIDEReplayPosition(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNReplayStep(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNReplayStepBack(int panel, int control, int event, void* data, int e1, int e2);

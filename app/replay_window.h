// Replaying a capture from the window: OPEN CAPTURE asks for a capture
// file, checks it, puts it behind the COM port in place of the sensor and
// runs the handshake again, so GET, RUN and VIDEO answer from the capture;
// PAUSE holds the replay (nothing arrives) until it is released.
#pragma once

#include <memory>

#include "capture/replay.h"

// The window's one replay, behind the program's COM port while it lasts.
class WindowReplay {
 public:
  // Loads `path`; false with the reason in *error when the capture is
  // refused (nothing changes then).  Otherwise the replay serves every COM
  // port from the next opening on.
  bool open(const std::string& path, std::string* error);
  const std::shared_ptr<qx::capture::Replay>& replay() const { return replay_; }

 private:
  std::shared_ptr<qx::capture::Replay> replay_;
};
WindowReplay& TheWindowReplay();

int CC_BTNOpenCapture(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGBTNReplayPause(int panel, int control, int event, void* data, int e1, int e2);

// The CAPTURE toggle (capture_toggle.h).
#include "app/capture_toggle.h"

#include <string>

#include "capture/line_capture.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

// Text after the last '/', or the whole path when it has none: "/data/LINE.qxcap" gives
// "LINE.qxcap".
std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sets the toggle back to off when the file popup is cancelled or the capture does not start, so
// the toggle shows whether a capture runs.
void StartCapture(int panel, int control) {
  char path[MAX_PATHNAME_LEN] = "";
  if (FileSelectPopup(Session().proj_dir.c_str(), "LINE.qxcap", "*.qxcap", "Capture the line into",
                      VAL_SAVE_BUTTON, 0, 0, 1, 1, path) == VAL_NO_FILE_SELECTED) {
    SetCtrlVal(panel, control, 0);
    return;
  }
  qx::capture::WriterSettings settings;
  settings.program = "M-OPT-QX-Vizoz";
  std::string error;
  if (!qx::capture::ProgramCapture().start(path, settings, &error)) {
    SetCtrlVal(panel, control, 0);
    MessagePopup("Capture", ("The capture did not start: " + error).c_str());
    return;
  }
  Report(Outcome::Capturing, FileName(path));
}

}  // namespace

int CC_TOGGBTNCapture(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, &on);
  auto& capture = qx::capture::ProgramCapture();
  if (on) {
    StartCapture(panel, control);
  } else if (capture.active()) {
    const std::string path = capture.path();
    capture.stop();
    Report(Outcome::CaptureEnded, FileName(path));
  }
  return 0;
}

void ShowCaptureState(const char* why) {
  // The toggle is set only once the main panel handle is positive; `why` reaches the status field
  // only when it is not null.
  if (Session().pPA > 0) SetCtrlVal(Session().pPA, MAIN_CAPTURE, qx::capture::ProgramCapture().active() ? 1 : 0);
  if (why) Show(Outcome::CaptureStopped, why);
}

// OPEN CAPTURE and PAUSE (replay_window.h).
#include "app/replay_window.h"

#include <string>

#include "capture/capture_file.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/link_setup.h"
#include "session/open_line.h"
#include "session/panel_setup.h"
#include "session/settings.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/status_texts.h"

namespace {

constexpr int kMaxPort = 255;

std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The handshake again on the same port, now answered by the capture (as
// TRY TO CONNECT and RECONNECT do it).
void Handshake(const std::string& name) {
  Session().stop_flag = 1;
  ProcessSystemEvents();
  CloseLine();
  // The echo check carries the parameter set the program holds, and the
  // replay answers only the bytes recorded: the handshake starts from the
  // set a program holds at start-up, as the one in the capture did.  The
  // handshake reads the capture's sets over it; a failed one gets the
  // operator's back.
  const ParameterRecord before = Sensor().parameter;
  SetParameterDefaults();
  ReadAppVarFromIniFile(Sensor().parameter, Session().appini_pathname.c_str());
  ShowStatusTextBoth(status_text::kInitPort);
  if (InitRS232(Sensor().rs232port, Sensor().rs232baudrate) >= 0) InitRS232DataExchange(Sensor().rs232port);
  if (LastLinkOutcome() != LinkOutcome::Connected) {
    Sensor().parameter = before;
    return;
  }
  InitGUI();
  SetStatus("Replaying the capture " + name);
  ShowStatus();
}

}  // namespace

bool WindowReplay::open(const std::string& path, std::string* error) {
  auto file = qx::capture::CaptureFile::load(path, error);
  if (!file) return false;
  replay_ = std::make_shared<qx::capture::Replay>(std::move(file), 1.0);
  // A miss is told inside a serial call: shown from the next event pass.
  replay_->onMiss([](const std::string& what) {
    qx::clock::post(qx::clock::now(), [what] { ShowStatusText(("Replay: " + what).c_str()); });
  });
  for (int port = 1; port <= kMaxPort; ++port) qx::capture::attachReplay(port, replay_);
  return true;
}

WindowReplay& TheWindowReplay() {
  static WindowReplay replay;
  return replay;
}

int CC_BTNOpenCapture(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) Session().stop_flag = 1;
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  char path[MAX_PATHNAME_LEN] = "";
  if (FileSelectPopup(Session().proj_dir.c_str(), "*.qxcap", "*.qxcap", "Replay the capture", VAL_LOAD_BUTTON, 0, 0, 1, 0,
                      path) == VAL_NO_FILE_SELECTED)
    return 0;
  std::string error;
  if (!TheWindowReplay().open(path, &error)) {
    SetStatus("The capture is refused: " + error);
    ShowStatus();
    return 0;
  }
  SetCtrlVal(panel, MAIN_REPLAY_PAUSE, 0);
  SetCtrlAttribute(panel, MAIN_REPLAY_PAUSE, ATTR_DIMMED, 0);
  Handshake(FileName(path));
  return 0;
}

int CC_TOGGBTNReplayPause(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, &on);
  const auto& replay = TheWindowReplay().replay();
  if (!replay) {
    SetCtrlVal(panel, control, 0);
    return 0;
  }
  replay->setPaused(on != 0);
  ShowStatusText(on ? "Replay paused" : "Replay goes on");
  return 0;
}

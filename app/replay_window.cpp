// OPEN / CLOSE CAPTURE, PAUSE, the position slider and the steps
// (replay_window.h).
#include "app/replay_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "shell/loop_hold.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

constexpr int kMainHeight = 548;   // the window without the strip
constexpr int kStripHeight = 124;  // the strip below the status field
// Boundaries kept for stepping back: far more cycles than anyone steps.
constexpr std::size_t kKeptBoundaries = 10000;
// The slider follows a running replay this often at most.
constexpr double kSliderPace = 0.2;
// A request frame's sync, command and argument words: what names it.  Its
// payload may echo the last reply, which after a seek is not the recorded one.
constexpr std::size_t kRequestHead = 6;

constexpr std::array<int, 11> kStripControls = {
    MAIN_REPLAY_STRIP, MAIN_REPLAY_POSITION, MAIN_REPLAY_TIME, MAIN_REPLAY_STEP_BACK,
    MAIN_REPLAY_STEP,  MAIN_TRY_TOGGLE,      MAIN_TRY_MODE,    MAIN_TRY_THRESHOLD,
    MAIN_TRY_BEGIN,    MAIN_TRY_END,         MAIN_RETUNE_SUMMARY};

std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Nothing of a loop is on the line: none runs, or it waits held.
bool LineQuiet() { return Session().stop_flag != 0 || TheLoopHold().waiting(); }

void ShowPosition(std::size_t position) {
  const WindowReplay& w = TheWindowReplay();
  SetCtrlVal(Session().pPA, MAIN_REPLAY_POSITION, static_cast<int>(std::lround(w.percentAt(position))));
  SetCtrlVal(Session().pPA, MAIN_REPLAY_TIME, w.timeText(position).c_str());
}

void DimSteps() {
  const bool held = TheLoopHold().held();
  SetCtrlAttribute(Session().pPA, MAIN_REPLAY_STEP, ATTR_DIMMED, held ? 0 : 1);
  SetCtrlAttribute(Session().pPA, MAIN_REPLAY_STEP_BACK, ATTR_DIMMED, held ? 0 : 1);
}

void ShowOpen(bool open) {
  SetCtrlAttribute(Session().pPA, MAIN_OPEN_CAPTURE, ATTR_LABEL_TEXT, open ? "CLOSE CAPTURE" : "OPEN CAPTURE");
  SetCtrlAttribute(Session().pPA, MAIN_OPEN_CAPTURE, ATTR_TOOLTIP_TEXT,
                   open ? "Close the capture and talk to the sensor on the COM port again"
                        : "Replay a capture file behind the COM port in place of the sensor");
  SetCtrlVal(Session().pPA, MAIN_REPLAY_PAUSE, 0);
  SetCtrlAttribute(Session().pPA, MAIN_REPLAY_PAUSE, ATTR_DIMMED, open ? 0 : 1);
  TheLoopHold().setHeld(false);
  DimSteps();
  ShowReplayStrip(open);
  if (open) ShowPosition(TheWindowReplay().replay()->position());
}

// The handshake again on the same port (as TRY TO CONNECT and RECONNECT do
// it), now answered by whatever serves the port.
bool Handshake() {
  Session().stop_flag = 1;
  ProcessSystemEvents();
  CloseLine();
  Show(Outcome::InitPort);
  if (InitRS232(Sensor().rs232port, Sensor().rs232baudrate) >= 0) InitRS232DataExchange(Sensor().rs232port);
  if (LastLinkOutcome() != LinkOutcome::Connected) return false;
  InitGUI();
  return true;
}

void OpenCapture() {
  char path[MAX_PATHNAME_LEN] = "";
  if (FileSelectPopup(Session().proj_dir.c_str(), "*.qxcap", "*.qxcap", "Replay the capture", VAL_LOAD_BUTTON,
                      0, 0, 1, 0, path) == VAL_NO_FILE_SELECTED)
    return;
  std::string error;
  if (!TheWindowReplay().open(path, &error)) {
    Report(Outcome::CaptureRefused, error);
    return;
  }
  ShowOpen(true);
  // The echo check carries the parameter set the program holds, and the
  // replay answers only the bytes recorded: the handshake starts from the
  // set a program holds at start-up, as the one in the capture did.  The
  // handshake reads the capture's sets over it; a failed one gets the
  // operator's back.
  const ParameterRecord before = Sensor().parameter;
  SetParameterDefaults();
  ReadAppVarFromIniFile(Sensor().parameter, Session().appini_pathname.c_str());
  if (!Handshake()) {
    Sensor().parameter = before;
    return;
  }
  TheWindowReplay().notifyChanged();
  Report(Outcome::Replaying, FileName(path));
}

void CloseCapture() {
  Session().stop_flag = 1;
  TheLoopHold().setHeld(false);
  TheWindowReplay().close();
  TheWindowReplay().notifyChanged();
  ShowOpen(false);
  const bool answers = Handshake();
  const std::string handshake = Session().szStatus;
  Report(answers ? Outcome::CaptureClosedAnswering : Outcome::CaptureClosedSilent, handshake);
}

}  // namespace

bool WindowReplay::open(const std::string& path, std::string* error) {
  auto file = qx::capture::CaptureFile::load(path, error);
  if (!file) return false;
  if (!replay_)
    for (int port = 1; port <= kMaxPort; ++port) saved_[port] = qx::com::backendFactory(port);
  replay_ = std::make_shared<qx::capture::Replay>(std::move(file), 1.0);
  // A miss is told inside a serial call: shown from the next event pass.
  replay_->onMiss([](const std::string& what) {
    qx::clock::post(qx::clock::now(), [what] { Show(Outcome::ReplayMiss, what); });
  });
  for (int port = 1; port <= kMaxPort; ++port) qx::capture::attachReplay(port, replay_);
  loadProfiles();
  return true;
}

void WindowReplay::adopt(std::shared_ptr<qx::capture::Replay> replay) {
  saved_.fill(nullptr);  // behind the replay: the ports' own devices
  replay_ = std::move(replay);
  loadProfiles();
}

void WindowReplay::loadProfiles() {
  replay_->setSeekHead(kRequestHead);
  profiles_ = ProfilesOf(replay_->file());
  boundaries_.clear();
  pendingSeek_.reset();
  TheLoopHold().onBoundary([] { TheWindowReplay().noteBoundary(); });
}

void WindowReplay::close() {
  if (!replay_) return;
  for (int port = 1; port <= kMaxPort; ++port) qx::com::setBackendFactory(port, saved_[port]);
  saved_.fill(nullptr);
  replay_.reset();
  profiles_.clear();
  boundaries_.clear();
  pendingSeek_.reset();
  TheLoopHold().onBoundary(nullptr);
}

std::size_t WindowReplay::positionAt(double percent) const {
  const auto& units = replay_->file().units();
  if (units.empty() || percent <= 0) return 0;
  if (percent >= 100) return units.size();
  const double span = static_cast<double>(units.back().micros - units.front().micros);
  const auto at = units.front().micros + static_cast<std::int64_t>(std::llround(span * percent / 100));
  return static_cast<std::size_t>(
      std::lower_bound(units.begin(), units.end(), at, [](const auto& u, std::int64_t t) { return u.micros < t; }) -
      units.begin());
}

double WindowReplay::percentAt(std::size_t position) const {
  const auto& units = replay_->file().units();
  if (units.empty() || position >= units.size()) return 100;
  const double span = static_cast<double>(units.back().micros - units.front().micros);
  return span <= 0 ? 0 : 100.0 * static_cast<double>(units[position].micros - units.front().micros) / span;
}

std::string WindowReplay::timeText(std::size_t position) const {
  const auto& units = replay_->file().units();
  if (units.empty()) return "0.0 s / 0.0 s";
  const std::size_t at = std::min(position, units.size() - 1);
  const double into = static_cast<double>(units[at].micros - units.front().micros) * 1e-6;
  const double length = static_cast<double>(units.back().micros - units.front().micros) * 1e-6;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f s / %.1f s", into, length);
  return text;
}

void WindowReplay::seekNow(std::size_t position) {
  replay_->seek(position);
  boundaries_.assign(1, replay_->position());
  pendingSeek_.reset();
}

void WindowReplay::seekTo(std::size_t position) {
  if (!replay_) return;
  if (LineQuiet()) seekNow(position);
  else pendingSeek_ = position;
}

void WindowReplay::noteBoundary() {
  if (!replay_) return;
  if (pendingSeek_) {
    seekNow(*pendingSeek_);
  } else {
    boundaries_.push_back(replay_->position());
    if (boundaries_.size() > kKeptBoundaries) boundaries_.pop_front();
  }
  // A held loop shows exactly where it stands; a running one at a pace.
  const double now = qx::clock::now();
  if (TheLoopHold().held() || now - shownAt_ >= kSliderPace) {
    shownAt_ = now;
    ShowPosition(replay_->position());
  }
}

bool WindowReplay::seekPreviousCycle() {
  // ... b(k-2) | cycle k-1 | b(k-1) | cycle k (shown) | b(k) = now.
  if (!replay_ || boundaries_.size() < 3) return false;
  const std::size_t start = boundaries_[boundaries_.size() - 3];
  boundaries_.resize(boundaries_.size() - 2);
  replay_->seek(start);
  return true;
}

WindowReplay& TheWindowReplay() {
  static WindowReplay replay;
  return replay;
}

void ShowReplayStrip(bool shown) {
  for (int control : kStripControls) SetCtrlAttribute(Session().pPA, control, ATTR_VISIBLE, shown ? 1 : 0);
  int zoom = 0, width = 0, height = 0;
  GetPanelAttribute(Session().pPA, ATTR_WINDOW_ZOOM, &zoom);
  GetPanelAttribute(Session().pPA, ATTR_WIDTH, &width);
  GetPanelAttribute(Session().pPA, ATTR_HEIGHT, &height);
  const int wanted = kMainHeight + (shown ? kStripHeight : 0);
  // A maximised window has room already; one the operator made larger keeps its size.
  if (zoom != VAL_MAXIMIZE && (shown ? height < wanted : height == kMainHeight + kStripHeight))
    SetPanelSize(Session().pPA, wanted, width);
}

void ShowCommandLineReplay(std::shared_ptr<qx::capture::Replay> replay) {
  TheWindowReplay().adopt(std::move(replay));
  qx::clock::atEventLoopStart([] {
    if (!TheWindowReplay().isOpen()) return;
    ShowOpen(true);
    TheWindowReplay().notifyChanged();
  });
}

int CC_BTNOpenCapture(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) Session().stop_flag = 1;
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  if (TheWindowReplay().isOpen()) CloseCapture();
  else OpenCapture();
  return 0;
}

int CC_TOGGBTNReplayPause(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, &on);
  if (!TheWindowReplay().isOpen()) {
    SetCtrlVal(panel, control, 0);
    return 0;
  }
  TheLoopHold().setHeld(on != 0);
  DimSteps();
  Show(on ? Outcome::ReplayPaused : Outcome::ReplayGoesOn);
  return 0;
}

int CC_SLIDEReplayPosition(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  WindowReplay& w = TheWindowReplay();
  if (!w.isOpen() || (event != EVENT_VAL_CHANGED && event != EVENT_COMMIT)) return 0;
  int percent = 0;
  GetCtrlVal(panel, control, &percent);
  const std::size_t position = w.positionAt(percent);
  // While it moves only the time follows; where it is let go, the replay goes.
  SetCtrlVal(panel, MAIN_REPLAY_TIME, w.timeText(position).c_str());
  if (event == EVENT_COMMIT) w.seekTo(position);
  return 0;
}

int CC_BTNReplayStep(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) TheLoopHold().step();
  return 0;
}

int CC_BTNReplayStepBack(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT || !TheLoopHold().held()) return 0;
  if (!TheLoopHold().waiting() || !TheWindowReplay().seekPreviousCycle()) {
    Show(Outcome::NoCycleBefore);
    return 0;
  }
  TheLoopHold().step();
  return 0;
}

// START, the recording loop, its end reports, and STOP.
#include "recorder/recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "com232/frames.h"
#include "com232/handshake.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/displays.h"
#include "display/measurement_feed.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "recorder/rec_time.h"
#include "recorder/record_file.h"  // rec_fname
#include "resources/qx_uir.h"
#include "session/panel_setup.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

bool recording = false;

// Time between two looks at a frame the sensor sent on its own.
constexpr double kTriggeredInterval = 0.1;
constexpr std::uint16_t kRecorderCommand = 18;
constexpr std::int32_t kRecorderFrame = 18;  // rx_flag after a frame of type 18 or 19

constexpr int kActiveBg = 0x008000;
constexpr int kActiveText = 0xFFFFFF;
constexpr int kIdleBg = 0xE0E0E0;
constexpr int kIdleText = 0x0000FF;
constexpr int kErrorBg = 0xFF0000;

struct Recording {
  std::string path;  // the file of this recording, whatever is chosen meanwhile
  std::uint16_t mode;
  double interval;
  std::uint16_t limit;
  std::int32_t count;
};

void Dim(int panel, int control, bool dimmed) {
  SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed ? 1 : 0);
}

// RUN, VIDEO and TEACH share the line and the loop flags with the recorder.
void DimLoopButtons(bool dimmed) {
  Dim(Session().pPA, MAIN_RUN, dimmed);
  Dim(Session().pPA, MAIN_VIDEO, dimmed);
  Dim(Session().pPara2, PARA2_TEACH, dimmed);
  Dim(Session().pRec, REC_START, dimmed);
}

void ShowState(const char* text) { ResetTextBox(Session().pRec, REC_STATUSBOX, text); }

void SetStateLook(int background, int text, int bold) {
  SetCtrlAttribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_BGCOLOR, background);
  if (text >= 0) SetCtrlAttribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_COLOR, text);
  if (bold >= 0) SetCtrlAttribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_BOLD, bold);
}

void PrepareDisplays() {
  for (int control : {REC_DATE, REC_TIME, REC_COUNTER, REC_DAYS, REC_HOURS, REC_MINUTES, REC_SECONDS})
    Dim(Session().pRec, control, false);
  SetCtrlVal(Session().pRec, REC_DATE, DateStr());
  SetCtrlVal(Session().pRec, REC_TIME, TimeStr());
  SetCtrlVal(Session().pRec, REC_COUNTER, 0);
  CalcRecTime(0);  // not the length of the previous recording
}

void FlushBoth() { FlushLine(); }

// Asks the sensor for one recorder frame (with PARA0 as payload) and waits
// for a reply of any kind.  No reply within TIMEOUT ends the recording.
void PollSensor() {
  FlushBoth();
  Sensor().parameter.cmd = kRecorderCommand;
  Sensor().parameter.arg = 0;
  CopyVarsToPP(0);
  const double sent = Timer();
  SendCommand(kRecorderCommand, 0, Sensor().pp.data(), false);
  // STOP pressed meanwhile: its dummy frame has flushed the line, so no
  // reply may come; the recording ends as stopped, not by time-out.
  if (AwaitReply(sent, {.flag = 0, .stopEnds = true}) == ReplyOutcome::Timeout) {
    Show(Outcome::LineTimeout);
    Session().stop_flag = 3;
  }
}

// Writes the frame that has arrived as one line.  False when the line could
// not be written: the count then stays at what the file holds.
bool TakeSample(Recording& r) {
  CopyPPtoRAW18();
  DeliverMeasurement(r.mode == 0 ? MeasurementSource::RecorderPoll : MeasurementSource::SensorFrame,
                     kRecorderFrame);
  PlotVIDEOBarGraph();
  ShowState("APPEND TO DATA-FILE...");
  if (!AppendRecordLine(r.path)) return false;
  ++r.count;
  SetCtrlVal(Session().pRec, REC_COUNTER, r.count);
  Report(Outcome::RecorderActive, std::to_string(r.count));
  Session().rx_flag = 0;
  Session().graph_flag = 0;
  DropUnsent();
  return true;
}

void RecordLoop(Recording& r) {
  const double t0 = Timer();
  double lastPoll = t0;
  std::int32_t shownSeconds = -1;
  Session().stop_flag = 0;
  Session().graph_flag = 0;
  Session().rx_flag = 0;
  r.count = 0;
  while (Session().stop_flag == 0) {
    if (Timer() - lastPoll >= r.interval) {
      lastPoll = Timer();
      ShowState(r.mode == 0 ? "DATA-RECORDER: RS-232-BUSY ..." : "WAITING FOR EXT.-TRIGGER ...");
      if (r.mode == 0) PollSensor();
      if (Session().rx_flag == kRecorderFrame && !TakeSample(r)) {
        Session().stop_flag = kRecorderWriteError;
        break;
      }
    }
    const auto elapsed = static_cast<std::int32_t>(std::trunc(Timer() - t0));
    if (elapsed != shownSeconds) {
      CalcRecTime(elapsed);
      shownSeconds = elapsed;
    }
    if (r.count >= r.limit) Session().stop_flag = 2;
    // Also while waiting for triggers, which has no time-out of its own.
    if (Session().stop_flag == 0 && ConnectionLost()) Session().stop_flag = kRecorderLineLost;
    // Sleeps until the next sample is due or the elapsed-time display turns
    // over, whichever comes first.
    ProcessEventsUntil(std::min(lastPoll + r.interval, t0 + shownSeconds + 1));
  }
}

// Back to the receive path of the link set-up, and the loop buttons usable.
void RestoreLine() {
  Session().rx_flag = 0;
  Session().graph_flag = 0;
  FlushBoth();
  InstallRxCallback(Sensor().rs232port);  // the receive path again after the raw frames
  ProcessSystemEvents();
  DimLoopButtons(false);
  ApplyRecorderMode();
}

void Report() {
  switch (Session().stop_flag) {
    case 2:
      ShowState("DATA-RECORDER COMPLETED!");
      SetStateLook(kIdleBg, kIdleText, 0);
      Note(Outcome::RecorderCompleted);
      break;
    case 3:
      ShowState("DATA-REC. ERROR - TIMEOUT!");
      SetStateLook(kErrorBg, -1, -1);
      Note(Outcome::RecorderTimeout);
      break;
    case 1:
      ShowState("DATA-RECORDER STOPPED!");
      SetStateLook(kErrorBg, -1, -1);
      Note(Outcome::RecorderStopped);
      break;
    case kRecorderWriteError:
      ShowState("DATA-REC. ERROR - FILE WRITE!");
      SetStateLook(kErrorBg, -1, -1);
      Note(Outcome::RecorderWriteFailed);
      break;
    case kRecorderLineLost:
      ShowState("DATA-REC. ERROR - CONNECTION LOST!");
      SetStateLook(kErrorBg, -1, -1);
      ReportConnectionLost();
      return;
    default: return;
  }
  ShowStatus();
}

// An existing record file is replaced only when the operator agrees and it
// could really be deleted; true when the recording may start.
bool ReplaceExistingFile(const std::string& path, bool ask) {
  if (GetFileInfo(path.c_str(), nullptr) != 1) return true;
  if (ask && ConfirmPopup("ATTENTION !", "File already exist - overwrite ?") == 0) return false;
  if (CVI_DeleteFile(path.c_str()) == 0) return true;
  Report(Outcome::RecorderCannotOverwrite);
  return false;
}

RecordEnding EndingOf(std::int32_t flag) {
  switch (flag) {
    case 2: return RecordEnding::Completed;
    case 3: return RecordEnding::Timeout;
    case kRecorderWriteError: return RecordEnding::WriteError;
    case kRecorderLineLost: return RecordEnding::LineLost;
    default: return RecordEnding::Stopped;
  }
}

}  // namespace

RecordResult RecordSamples(const RecordRequest& request) {
  Recording r{request.path, request.mode, 0, request.samples, 0};
  if (!ReplaceExistingFile(r.path, request.askBeforeReplacing)) return {};
  recording = true;
  DimLoopButtons(true);
  SetStateLook(kActiveBg, kActiveText, 1);
  PrepareDisplays();
  const bool headerWritten = writeFileHeader(r.path, r.mode, request.interval, request.samples);
  FlushBoth();
  r.interval = r.mode == 0 ? request.interval : kTriggeredInterval;
  const MeasurementSource source =
      r.mode == 0 ? MeasurementSource::RecorderPoll : MeasurementSource::SensorFrame;
  if (headerWritten) {
    StationAcquisition().Started(source);
    RecordLoop(r);
    StationAcquisition().Ended(source);
  } else {
    Session().stop_flag = kRecorderWriteError;
  }
  RestoreLine();
  Report();
  recording = false;
  return {EndingOf(Session().stop_flag), r.count};
}

bool RecordingActive() { return recording; }

int CC_CBTNStartRecord(int, int, int event, void*, int, int) {
  // A second START inside a running recording is ignored.
  if (event != EVENT_COMMIT || recording) return 0;
  RecordRequest request;
  request.path = Session().rec_fname;
  GetCtrlVal(Session().pRec, REC_MODE, &request.mode);
  GetCtrlVal(Session().pRec, REC_INTERVAL, &request.interval);
  GetCtrlVal(Session().pRec, REC_SAMPLES, &request.samples);
  RecordSamples(request);
  return 0;
}

int CC_PICBTNStopRecord(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) {
    Session().stop_flag = 1;
    WriteDummyFrame(Sensor().rs232port);
  } else if (event == EVENT_COMMIT) {
    Session().stop_flag = 1;
    // A recording still ending gives the buttons back itself.
    if (!recording) {
      DimLoopButtons(false);
      ApplyRecorderMode();
    }
  }
  return 0;
}

// Recorder settings, the duration estimate and the record-file choice.
#include "recorder/recorder_panel.h"

#include <array>
#include <cmath>

#include "platform/files.h"
#include "platform/ui.h"
#include "recorder/rec_time.h"
#include "recorder/record_file.h"
#include "recorder/recorder.h"
#include "resources/qx_uir.h"
#include "session/panel_setup.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"

namespace {

// The estimate is shown only below these values.
constexpr std::uint16_t kEstimateSamplesBelow = 32000;
constexpr double kEstimateIntervalBelow = 3600;

// The two recorder fields are read together, because each field's callback checks only its own
// limit but the estimate needs both.
struct RecorderSettings {
  std::uint16_t samples;
  double interval;
};

RecorderSettings ReadSettings() {
  // Zeroed first, so a value that GetCtrlVal does not write stays 0.
  RecorderSettings s{0, 0};
  GetCtrlVal(Session().pRec, REC_SAMPLES, &s.samples);
  GetCtrlVal(Session().pRec, REC_INTERVAL, &s.interval);
  return s;
}

// Samples x interval, truncated toward zero to whole seconds.
void ShowEstimate(const RecorderSettings& s) {
  // The product is taken in double: 100 samples at 2.5 s give 250 s, and 3 samples at 0.4 s give
  // 1.2, shown as 1 s.
  CalcRecTime(static_cast<std::int32_t>(std::trunc(s.samples * s.interval)));
}

void UncoverXflashService() {
  SetCtrlAttribute(Session().pCalib, CALIB_XF_WRITE, ATTR_VISIBLE, 1);
  SetCtrlAttribute(Session().pCalib, CALIB_XF_WRITE, ATTR_DIMMED, 0);
  SetCtrlAttribute(Session().pCalib, CALIB_SLOPE, ATTR_DIMMED, 0);
}

// rec_fname is set before the box is filled, so the box shows the same string the session keeps.
void ShowRecordFile(const char* path) {
  Session().rec_fname = path;
  ResetTextBox(Session().pRec, REC_PATH, Session().rec_fname.c_str());
}

}  // namespace

void InitRecorder() {
  ShowRecordFile(InProjectDir("RECORD.DAT").c_str());
  SetCtrlVal(Session().pRec, REC_DATE, DateStr());
}


int CC_DROPrs232mode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_VAL_CHANGED) return 0;
  // The ring's own dimming comes first, and the lines below override it while a recording runs.
  ApplyRecorderMode();
  // The mode of a running recording was fixed when it started: its STOP
  // stays usable and no second recording may start inside it.
  if (RecordingActive()) {
    SetCtrlAttribute(Session().pRec, REC_START, ATTR_DIMMED, 1);
    SetCtrlAttribute(Session().pRec, REC_STOP, ATTR_DIMMED, 0);
  }
  return 0;
}

int CC_NUMsample(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_VAL_CHANGED) return 0;
  RecorderSettings s = ReadSettings();
  // Only the samples limit is checked here, so at 40000 samples the previous estimate stays on
  // screen.
  if (s.samples < kEstimateSamplesBelow) ShowEstimate(s);
  return 0;
}

int CC_NUMinctime(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_VAL_CHANGED) return 0;
  RecorderSettings s = ReadSettings();
  if (s.interval < kEstimateIntervalBelow) ShowEstimate(s);
  // The comparison is exact, so 8053.5 does not match; nothing here hides the controls again.
  if (s.interval == kServiceInterval) UncoverXflashService();
  return 0;
}

int CC_PICBTNrecfile(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  std::array<char, MAX_PATHNAME_LEN> path{};
  int chosen = FileSelectPopup(Session().proj_dir.c_str(), "RECORD.DAT", "*.dat", "M-OPT-Series Recorder-File:",
                               VAL_OK_BUTTON, 0, 1, 1, 1, path.data());
  if (chosen == VAL_EXISTING_FILE_SELECTED) {
    // Declined: the record file stays the one the path box shows.
    if (ConfirmPopup("ATTENTION!", "Output-File already exist! - Overwrite ?") == 0) return 0;
    // The old file is deleted as soon as the operator agrees, before any recording starts.
    CVI_DeleteFile(path.data());
    ShowRecordFile(path.data());
  } else if (chosen == VAL_NEW_FILE_SELECTED) {
    // A new name is only shown and kept; no file is created here.
    ShowRecordFile(path.data());
  }
  return 0;
}

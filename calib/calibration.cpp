// The calibration panel's procedure: step boxes, ACCEPT, FIT, SAVE, DISCARD.
#include "calib/calibration.h"

#include "audit/sensor_writes.h"
#include "calib/calibration_command.h"
#include "calib/calibration_state.h"
#include "com232/frames.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/loop_slots.h"
#include "display/run.h"
#include "params/parameter_panels.h"
#include "platform/analysis.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"


namespace {

// Eval-Mode shown while the sensor calibrates (the object's width).
constexpr int kCalibEvalMode = 2;
// Seconds handed to Delay after a left click, so the RUN loop can see stop_flag and end its
// exchange before the commit arrives.
constexpr double kClickPause = 0.2;

// Every control on the calibration panel is switched through here. A dimmed control takes no
// clicks, which is how the header's order of steps is kept.
void Dim(int control, bool dimmed) { SetCtrlAttribute(Session().pCalib, control, ATTR_DIMMED, dimmed ? 1 : 0); }

void FlushBoth() { FlushLine(); }

// The emodeSaved guard makes a second call do nothing. After a SAVE has given the mode back, a
// later DISCARD leaves the ring and the parameter record as they are.
void RestoreEvalMode() {
  if (!Calib().emodeSaved) return;
  Calib().emodeSaved = false;
  Sensor().parameter.Eval_Mode = Calib().oldemode;
  SetCtrlVal(Session().pPara1, PARA1_EVALMODE, Calib().oldemode);
}

// The left click of a press comes before its commit: the RUN loop requests
// no further frame from here on, so the point is the value it showed last.
void StopLoopBeforeClick() {
  // The flag is set first and events are processed afterwards, so the loop's pending exchange can
  // finish before the commit reads Sensor().Mvalue.
  Session().stop_flag = 1;
  ProcessSystemEvents();
  Delay(kClickPause);
}

// One STEP row of the panel: its box, its ACCEPT button, its size field, its accepted flag inside
// Calib(), and its index into pixel and umeter.
struct Step {
  int box;
  int accept;
  int sizeField;
  std::uint16_t* flag;
  std::size_t point;
};
// The flag pointers stay valid because Calib() returns a function-local static.
const Step kStep1{CALIB_STEP1, CALIB_ACCEPT1, CALIB_SIZE1, &Calib().flagstep1, 0};
const Step kStep2{CALIB_STEP2, CALIB_ACCEPT2, CALIB_SIZE2, &Calib().flagstep2, 1};

// Checking one box clears the other box, makes only its own ACCEPT usable and sets calib_flag to
// 0, so every check queues a new CalibrationStart. Unchecking dims both ACCEPT buttons and queues
// a start only while calib_flag is still 0.
void StepChanged(const Step& self, const Step& other) {
  int checked = 0;
  GetCtrlVal(Session().pCalib, self.box, &checked);
  if (checked) {
    SetCtrlVal(Session().pCalib, other.box, 0);
    Dim(self.accept, false);
    Dim(other.accept, true);
    Calib().calib_flag = 0;
  } else {
    Dim(CALIB_ACCEPT1, true);
    Dim(CALIB_ACCEPT2, true);
  }
  if (Calib().calib_flag != 0) return;
  Calib().calib_flag = 1;
  // The start waits for the slot between two RUN exchanges. The box is captured by value because
  // the lambda runs after this callback has returned.
  RunBetweenExchanges(LoopSlot::CalibrationStart, [box = self.box] {
    if (PushCALIB(kCalibStart)) {
      ActivateCalibration();
      return;
    }
    // No calibration mode and no live value: nothing to accept.  One click
    // on the box tries again.
    SetCtrlVal(Session().pCalib, box, 0);
    Dim(CALIB_ACCEPT1, true);
    Dim(CALIB_ACCEPT2, true);
  });
}

// The point is the last measured value together with the size typed in µm. FIT becomes usable only
// once both objects have been accepted.
void AcceptObject(const Step& step) {
  *step.flag = 1;
  std::uint16_t size = 0;
  GetCtrlVal(Session().pCalib, step.sizeField, &size);
  Calib().pixel[step.point] = Sensor().Mvalue;
  Calib().umeter[step.point] = size;
  if (Calib().flagstep1 == 1 && Calib().flagstep2 == 1) Dim(CALIB_FIT, false);
  Dim(step.box, true);
  Dim(step.accept, true);
  SetCtrlVal(Session().pCalib, step.box, 0);
}

// Two points with the same measured value give no line.  The operator
// takes one of the objects again; accepting it re-enables FIT.
void RejectSamePoints() {
  // Both STEP boxes become usable again while FIT and SAVE stay dimmed, so a retaken object is
  // needed before a new fit.
  Report(Outcome::SamePixelValue);
  SetCtrlVal(Session().pCalib, CALIB_FITSLOPE, 0.0);
  SetCtrlVal(Session().pCalib, CALIB_FITOFFSET, 0.0);
  Dim(CALIB_FIT, true);
  Dim(CALIB_SAVE, true);
  Dim(CALIB_STEP1, false);
  Dim(CALIB_STEP2, false);
}

void DimAfterSave() {
  for (int control : {CALIB_ACCEPT1, CALIB_ACCEPT2, CALIB_STEP1, CALIB_STEP2, CALIB_FIT, CALIB_SAVE})
    Dim(control, true);
  SetCtrlVal(Session().pCalib, CALIB_STEP1, 0);
  SetCtrlVal(Session().pCalib, CALIB_STEP2, 0);
  Calib().flagstep1 = 0;
  Calib().flagstep2 = 0;
}

// calib_flag goes back to 0, so the next check of a STEP box starts calibration mode again.
void ResetPanel() {
  for (int control : {CALIB_ACCEPT1, CALIB_ACCEPT2, CALIB_FIT, CALIB_SAVE}) Dim(control, true);
  Dim(CALIB_STEP1, false);
  Dim(CALIB_STEP2, false);
  SetCtrlVal(Session().pCalib, CALIB_STEP1, 0);
  SetCtrlVal(Session().pCalib, CALIB_STEP2, 0);
  Calib().flagstep1 = 0;
  Calib().flagstep2 = 0;
  Calib().calib_flag = 0;
  SelectChildPanel(MAIN_TOGG_PARA1);
  SetCtrlVal(Session().pCalib, CALIB_FITSLOPE, 0.0);
  SetCtrlVal(Session().pCalib, CALIB_FITOFFSET, 0.0);
}

}  // namespace

// Only the procedure's working values are reset; linArray and file_name are left as they were.
void InitCalibration() {
  Calib().pixel = {241.0, 662.0};
  Calib().umeter = {7960.0, 21960.0};
  Calib().zarray = {0.0, 0.0};
  Calib().slopeval = 0;
  Calib().interval = 0;
  Calib().mse = 0;
  Calib().flagstep1 = 0;
  Calib().flagstep2 = 0;
  Calib().calib_flag = 0;
  Calib().oldemode = 0;
  Calib().emodeSaved = false;
  Calib().discardSeen = false;
}

// The current Eval_Mode is saved before the ring is set to 2, so that RestoreEvalMode can give it
// back later. PushRUN blocks until the loop ends, and a DISCARD that runs nested in it sets
// discardSeen, so ShowStatus shows that result again afterwards.
void ActivateCalibration() {
  Calib().oldemode = Sensor().parameter.Eval_Mode;
  Calib().emodeSaved = true;
  SetCtrlVal(Session().pPara1, PARA1_EVALMODE, kCalibEvalMode);
  ProcessSystemEvents();
  Dim(CALIB_STEP1, false);
  Dim(CALIB_STEP2, false);
  // Only from idle: a loop already running goes on (the exchange re-armed
  // it), and 2 or 3 left by the recorder start nothing.
  if (Session().stop_flag != 1) return;
  Calib().discardSeen = false;
  PushRUN();
  if (Calib().discardSeen) ShowStatus();
}

int CC_CheckStep1(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) StopLoopBeforeClick();
  if (event == EVENT_VAL_CHANGED) StepChanged(kStep1, kStep2);
  return 0;
}

int CC_CheckStep2(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) StepChanged(kStep2, kStep1);
  return 0;
}

int CC_ButtonAcceptObject1(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) StopLoopBeforeClick();
  if (event == EVENT_COMMIT) AcceptObject(kStep1);
  return 0;
}

int CC_ButtonAcceptObject2(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) StopLoopBeforeClick();
  if (event == EVENT_COMMIT) AcceptObject(kStep2);
  return 0;
}

// With the start values, (241, 7960) and (662, 21960), the line has slope 14000/421 ≈ 33.25 µm per
// pixel and offset ≈ −54.3 µm. A negative result from LinFit is treated as two equal pixel values.
// FIT is then dimmed so that SAVE follows.
int CC_ButtonDoFit(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  if (LinFit(Calib().pixel.data(), Calib().umeter.data(), 2, Calib().zarray.data(), &Calib().slopeval,
             &Calib().interval, &Calib().mse) < 0) {
    RejectSamePoints();
    return 0;
  }
  SetCtrlVal(Session().pCalib, CALIB_FITSLOPE, Calib().slopeval);
  SetCtrlVal(Session().pCalib, CALIB_FITOFFSET, Calib().interval);
  Dim(CALIB_SAVE, false);
  Dim(CALIB_FIT, true);
  return 0;
}

int CC_ButtonSaveCalValues(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  RunBetweenExchanges(LoopSlot::CalibrationSave, SaveCalibrationValues);
  return 0;
}

// Each 32-bit word is split into a low half and a high half in pp, with the rest of pp set to 0.
// For example, 0x00012345 becomes pp[0] = 0x2345 and pp[1] = 0x0001. PushCALIB joins the reply's
// words back the same way. SAVE is dimmed whether or not the sensor confirmed.
void SaveCalibrationValues() {
  FlushBoth();
  Session().rx_flag = 0;
  Sensor().parameter.um_Slope = SlopeWordFromField(Calib().slopeval);
  Sensor().parameter.um_Offset = OffsetWordFromField(Calib().interval);
  Sensor().pp.fill(0);
  Sensor().pp[0] = static_cast<std::uint16_t>(Sensor().parameter.um_Slope & 0xFFFF);
  Sensor().pp[1] = static_cast<std::uint16_t>(Sensor().parameter.um_Slope >> 16);
  Sensor().pp[2] = static_cast<std::uint16_t>(Sensor().parameter.um_Offset & 0xFFFF);
  Sensor().pp[3] = static_cast<std::uint16_t>(Sensor().parameter.um_Offset >> 16);
  const bool saved = PushCALIB(kCalibSet) == 1;
  if (saved) {
    RestoreEvalMode();
    DimAfterSave();
  }
  Dim(CALIB_SAVE, true);
  ProcessSystemEvents();
  AuditCalibrationSave(saved);
}

int CC_DiscardCalibration(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Setting stop_flag ends the RUN loop once this slot is done. The Eval-Mode is restored only if
  // the sensor confirmed the stop, but the panel is reset in either case.
  RunBetweenExchanges(LoopSlot::CalibrationEnd, [] {
    Session().stop_flag = 1;
    Calib().discardSeen = true;
    if (PushCALIB(kCalibStop)) {
      RestoreEvalMode();
      ProcessSystemEvents();
    }
    ResetPanel();
  });
  return 0;
}

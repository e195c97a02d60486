/*
 * Sets the panels' dependent controls from the values already in the parameter panels and from the
 * sensor record. InitGUI reads the hardware, trigger, analog and threshold mode controls and
 * passes them to the display helpers, reloading the stored threshold curve when the threshold mode
 * is not 0. It then applies the receiver mode for CCD types above 100, the recorder dimming, the
 * record tolerances and the help boxes. The controls must already hold the sensor's values when it
 * runs.
 */
#include "session/panel_setup.h"

#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "display/threshold.h"
#include "params/parameter_panels.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"

void ApplyRecorderMode() {
  int mode = 0;
  GetCtrlVal(Session().pRec, REC_MODE, &mode);
  bool all = mode == 2 || mode == 3;
  // Mode 0 enables everything; mode 1 dims only the interval; modes 2 and 3 dim the interval and
  // the four recording controls.
  SetCtrlAttribute(Session().pRec, REC_INTERVAL, ATTR_DIMMED, (all || mode == 1) ? 1 : 0);
  for (int control : {REC_SAMPLES, REC_START, REC_STOP, REC_FILEBTN})
    SetCtrlAttribute(Session().pRec, control, ATTR_DIMMED, all ? 1 : 0);
}

void InitGUI() {
  int hardwareMode = 0, triggerMode = 0, analogMode = 0, thdMode = 0;
  GetCtrlVal(Session().pPara2, PARA2_HWMODE, &hardwareMode);
  DimToleranceFields(hardwareMode);
  GetCtrlVal(Session().pPara1, PARA1_INTRGMODE, &triggerMode);
  // A trigger mode of 0 or less dims the trigger controls.
  DimTriggerControls(triggerMode <= 0);
  GetCtrlVal(Session().pPara1, PARA1_ANAMODE, &analogMode);
  ShowAnalogControls(analogMode > 0);
  GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &thdMode);
  // Threshold mode 0 dims the save button and skips reading the curve back.
  if (thdMode == 0) {
    SetCtrlAttribute(Session().pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, 1);
  } else {
    SetCtrlAttribute(Session().pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, 0);
    GetEEThreshold();
    Displays().thdArrayDYN = Sensor().thdArrayEE;
    Show(Outcome::SensorIdentity, Sensor().szVersion);
  }
  if (Sensor().ccdtype > 100) {
    int opMode = 0;
    GetCtrlVal(Session().pCalib, CALIB_OPMODE, &opMode);
    ApplyReceiverMode(opMode, Sensor().parameter.Video_Thd_Mode);
  }
  ApplyRecorderMode();
  ShowRecordTolerances();
  ParkHelpBoxes();
}

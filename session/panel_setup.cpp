#include "session/panel_setup.h"

#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "display/displays.h"
#include "display/threshold.h"
#include "params/parameter_panels.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/status.h"

void ApplyRecorderMode() {
  int mode = 0;
  GetCtrlVal(pRec, REC_MODE, &mode);
  bool all = mode == 2 || mode == 3;
  SetCtrlAttribute(pRec, REC_INTERVAL, ATTR_DIMMED, (all || mode == 1) ? 1 : 0);
  for (int control : {REC_SAMPLES, REC_START, REC_STOP, REC_FILEBTN})
    SetCtrlAttribute(pRec, control, ATTR_DIMMED, all ? 1 : 0);
}

void InitGUI() {
  int hardwareMode = 0, triggerMode = 0, analogMode = 0, thdMode = 0;
  GetCtrlVal(pPara2, PARA2_HWMODE, &hardwareMode);
  DimToleranceFields(hardwareMode);
  GetCtrlVal(pPara1, PARA1_INTRGMODE, &triggerMode);
  DimTriggerControls(triggerMode <= 0);
  GetCtrlVal(pPara1, PARA1_ANAMODE, &analogMode);
  ShowAnalogControls(analogMode > 0);
  GetCtrlVal(pPara2, PARA2_VTHDMODE, &thdMode);
  if (thdMode == 0) {
    SetCtrlAttribute(pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, 1);
  } else {
    SetCtrlAttribute(pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, 0);
    GetEEThreshold();
    thdArrayDYN = thdArrayEE;
    ShowStatusText(szVersion.c_str());
  }
  if (ccdtype > 100) {
    int opMode = 0;
    GetCtrlVal(pCalib, CALIB_OPMODE, &opMode);
    ApplyReceiverMode(opMode, parameter.Video_Thd_Mode);
  }
  ApplyRecorderMode();
  ShowRecordTolerances();
  ParkHelpBoxes();
}

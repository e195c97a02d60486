// Panel sweeps and the dependent-control callbacks.
#include "params/parameter_panels.h"

#include <cmath>

#include "com232/hardware.h"
#include "com232/parameter.h"
#include "display/displays.h"
#include "display/threshold.h"
#include "params/panel_values.h"
#include "params/sync_marks.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"

namespace {

constexpr int kBarGrey = 0xA0A0A0;

void ClampAbove(std::uint16_t& field, std::uint32_t limit, std::uint16_t replacement) {
  if (field > limit) field = replacement;
}

void Dim(int panel, int control, bool dimmed) {
  SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed ? 1 : 0);
}

void WriteFieldsToControls() {
  const ParameterRecord& p = parameter;
  SetCtrlVal(pPA, MAIN_EBEG, p.Eval_Begin);
  SetCtrlVal(pPA, MAIN_EEND, p.Eval_End);
  SetCtrlVal(pPara1, PARA1_POLARITY, p.Polarity);
  SetCtrlVal(pPara1, PARA1_OUTMODE, p.Digital_Out_Mode);
  SetCtrlVal(pPara1, PARA1_EVALMODE, p.Eval_Mode);
  SetCtrlVal(pPara1, PARA1_TOL_HIGH, p.Upper_Tolerance);
  SetCtrlVal(pPara1, PARA1_TOL_LOW, p.Lower_Tolerance);
  SetCtrlVal(pPara1, PARA1_AVERAGE, p.Average);
  SetCtrlVal(pPara1, PARA1_ANAMODE, p.Analog_Out_Mode);
  SetCtrlVal(pPara1, PARA1_ZOOMMODE, p.Analog_Zoom_Mode);
  SetCtrlVal(pPara1, PARA1_INTRGMODE, p.Int_Trigger_Mode);
  SetCtrlVal(pPara1, PARA1_TRGPIX, p.Trigger_Pixel);
  SetCtrlVal(pPara2, PARA2_IN0MODE, p.Ext_Trigger_Mode);
  SetCtrlVal(pPara2, PARA2_POWER, p.Power);
  SetCtrlVal(pPara2, PARA2_VTHDMODE, p.Video_Thd_Mode);
  SetCtrlVal(pPara2, PARA2_TEACHVALUE, p.Teach_Value);
  SetCtrlVal(pPara2, PARA2_HWMODE, p.Hardware_Mode);
  SetCtrlVal(pPara2, PARA2_FILTER, p.Filter_Type);
  SetCtrlVal(pPara2, PARA2_VTHD, p.Video_Thd_Fix);
  SetCtrlVal(pRec, REC_MODE, p.RS_232_Mode);
  SetCtrlVal(pConn, CONN_BAUD, p.RS_232_Baudrate);
  SetCtrlVal(pCalib, CALIB_OPMODE, p.CCD_Operation_Mode);
  SetCtrlVal(pCalib, CALIB_SLOPE, static_cast<float>(static_cast<double>(p.um_Slope) / 1024.0));
  SetCtrlVal(pCalib, CALIB_OFFSET,
             static_cast<float>(static_cast<double>(p.um_Offset) - static_cast<double>(YOFFSET)));
}

void ApplyThresholdBranch() {
  if (parameter.Video_Thd_Mode == 0) {
    SetCtrlVal(pPara2, PARA2_VTHD, parameter.Video_Thd_Fix);
    Dim(pPara2, PARA2_SAVE_VTHD, true);
    FillThresholdLine(thdArray, parameter.Video_Thd_Fix);
    PlotVIDEOCurve(adcbuf, thdArray, xArray);
  } else {
    SetCtrlVal(pPara2, PARA2_VTHD, parameter.Video_Thd_Auto);
    Dim(pPara2, PARA2_SAVE_VTHD, false);
    PlotVIDEOCurve(adcbuf, thdArrayEE, xArray);
  }
}

void RefreshBarGraphFrame() {
  SetAxisScalingMode(pPA, MAIN_GRAPH_BAR, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
  ShowRecordTolerances();
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 2, parameter.Eval_Begin, 0.75);
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 3, parameter.Eval_End, 0.75);
  PlotRectangle(pPA, MAIN_GRAPH_BAR, 0.0, 0.0, ccdvirtpixel, 1.0, kBarGrey, kBarGrey);
}

}  // namespace


void ShowAnalogControls(bool visible) {
  for (int control : {MAIN_ANA_MAX, MAIN_ANA_MIN, MAIN_ANA_VALUE, MAIN_RESET, MAIN_ANA_FRAME})
    SetCtrlAttribute(pPA, control, ATTR_VISIBLE, visible ? 1 : 0);
}

void DimToleranceFields(std::int32_t hardwareMode) {
  bool dimmed = hardwareMode == 1 || hardwareMode == 3;
  Dim(pPara1, PARA1_TOL_HIGH, dimmed);
  Dim(pPara1, PARA1_TOL_LOW, dimmed);
}

void DimTriggerControls(bool dimmed) {
  Dim(pPara1, PARA1_TRGPIX, dimmed);
  Dim(pPA, MAIN_DARKPIX, dimmed);
}

void ApplyReceiverMode(std::int32_t opMode, std::int32_t thdMode) {
  if (opMode == 1) {
    Dim(pPara2, PARA2_SAVE_VTHD, true);
    Dim(pPara2, PARA2_FILTER, true);
    Dim(pPara2, PARA2_VTHDMODE, true);
  } else {
    Dim(pPara2, PARA2_SAVE_VTHD, thdMode == 0);
    Dim(pPara2, PARA2_FILTER, false);
    Dim(pPara2, PARA2_VTHDMODE, false);
  }
}

void GetPanelValues() {
  ParameterRecord& p = parameter;
  ReadPanelValues(p);
  RefreshBandLines(p.Teach_Value, false);
  FillThresholdLine(thdArray, p.Video_Thd_Fix);
}

void ApplyRangeRules() {
  ParameterRecord& p = parameter;
  const std::uint32_t pixels = ccdvirtpixel;
  ClampAbove(p.Power, 1000, 500);
  ClampAbove(p.Power_Mode, 1, 1);
  ClampAbove(p.Polarity, 1, 1);
  ClampAbove(p.Eval_Mode, 3, 4);
  ClampAbove(p.Eval_Begin, pixels, 1);
  ClampAbove(p.Eval_End, pixels, ccdvirtpixel);
  if (p.Eval_End == 0) p.Eval_End = 256;
  ClampAbove(p.Upper_Tolerance, pixels, ccdvirtpixel);
  if (p.Upper_Tolerance == 0) p.Upper_Tolerance = 1;
  if (p.Lower_Tolerance == 0) p.Lower_Tolerance = 1;
  ClampAbove(p.Average, 256, 256);
  ClampAbove(p.Ext_Trigger_Mode, 4, 0);
  ClampAbove(p.Analog_Out_Mode, 7, 0);
  ClampAbove(p.Hardware_Mode, 3, 3);
  ClampAbove(p.Video_Thd_Mode, 1, 0);
  ClampAbove(p.Video_Thd_Fix, 950, 950);
  if (p.Video_Thd_Fix < 10) p.Video_Thd_Fix = 10;
  ClampAbove(p.Video_Thd_Auto, 950, 950);
  if (p.Video_Thd_Auto < 10) p.Video_Thd_Auto = 10;
  ClampAbove(p.RS_232_Mode, 4, 0);
  ClampAbove(p.RS_232_Baudrate, 4, 1);
  ClampAbove(p.Filter_Type, 64, 2);
  ClampAbove(p.Int_Trigger_Mode, 1, 0);
  ClampAbove(p.Trigger_Pixel, pixels, ccdvirtpixel);
  ClampAbove(p.Digital_Out_Mode, 3, 0);
}

void SetPanelValues() {
  ApplyRangeRules();
  WriteFieldsToControls();
  ApplyThresholdBranch();
  if (ccdtype > 100) ApplyReceiverMode(parameter.CCD_Operation_Mode, parameter.Video_Thd_Mode);
  Dim(pPara1, PARA1_TRGPIX, parameter.Int_Trigger_Mode == 0);
  DimToleranceFields(parameter.Hardware_Mode);
  ShowAnalogControls(parameter.Analog_Out_Mode > 0);
  Dim(pRec, REC_INTERVAL, parameter.RS_232_Mode != 0);
  FillThresholdLine(thdArray, parameter.Video_Thd_Fix);
  RefreshBandLines(parameter.Teach_Value, true);
  RefreshBarGraphFrame();
  RefreshSyncMarks();
}

namespace {
int HelpOnly(int panel, int control, int event) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}
}  // namespace

int CC_DROPevalmode(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_DROPpolarity(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_DROPoutmode(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_DROPaverage(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_DROPzoomMode(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_DROP_FilterType(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_DROP_TrigMode(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_NUMtrgPix(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }
int CC_SLIDEpower(int panel, int control, int event, void*, int, int) { return HelpOnly(panel, control, event); }

int CC_DROPintrgMode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  if (event != EVENT_VAL_CHANGED) return 0;
  int mode = 0;
  GetCtrlVal(pPara1, PARA1_INTRGMODE, &mode);
  SetCtrlVal(pPara1, PARA1_OUTMODE, mode == 1 ? 3 : 0);
  DimTriggerControls(mode != 1);
  return 0;
}

int CC_DROPhardware(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  if (event != EVENT_COMMIT) return 0;
  int mode = 0;
  GetCtrlVal(pPara2, PARA2_HWMODE, &mode);
  DimToleranceFields(mode);
  return 0;
}

int CC_DROPanaMode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  if (event != EVENT_COMMIT) return 0;
  int mode = 0;
  GetCtrlVal(pPara1, PARA1_ANAMODE, &mode);
  ShowAnalogControls(mode > 0);
  return 0;
}

int CC_BINSWopmode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  if (event != EVENT_VAL_CHANGED || ccdtype <= 100) return 0;
  int on = 0;
  GetCtrlVal(pCalib, CALIB_OPMODE, &on);
  if (on == 1 || parameter.Video_Thd_Mode == 0) {
    FillThresholdLine(thdArray, parameter.Video_Thd_Fix);
    SetCtrlVal(pPara2, PARA2_VTHD, parameter.Video_Thd_Fix);
    SetCtrlVal(pPara2, PARA2_VTHDMODE, 0);
    Dim(pPara2, PARA2_SAVE_VTHD, true);
    PlotVIDEOCurve(adcbuf, thdArray, xArray);
  } else {
    SetCtrlVal(pPara2, PARA2_VTHD, parameter.Video_Thd_Auto);
    SetCtrlVal(pPara2, PARA2_VTHDMODE, 1);
    Dim(pPara2, PARA2_SAVE_VTHD, false);
    PlotVIDEOCurve(adcbuf, thdArrayEE, xArray);
  }
  bool locked = on == 1;
  Dim(pPara2, PARA2_FILTER, locked);
  Dim(pPara2, PARA2_VTHDMODE, locked);
  return 0;
}

// Panel sweeps and the dependent-control callbacks.
#include "params/parameter_panels.h"

#include <cmath>

#include "com232/hardware.h"
#include "com232/parameter.h"
#include "com232/parameter_fields.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "display/threshold.h"
#include "params/panel_values.h"
#include "params/sync_marks.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// Grey fill of the whole bar graph width.
constexpr int kBarGrey = 0xA0A0A0;

void ClampAbove(std::uint16_t& field, std::uint32_t limit, std::uint16_t replacement) {
  // Only values above limit change, and the replacement may differ from the limit. Example: Power
  // 1200 becomes 500, and Average 300 becomes 256.
  if (field > limit) field = replacement;
}

void Dim(int panel, int control, bool dimmed) {
  SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed ? 1 : 0);
}

// The slope control shows the word divided by 1024 (1536 gives 1.5), and the offset control shows
// the word minus YOFFSET.
void WriteFieldsToControls() {
  const ParameterRecord& p = Sensor().parameter;
  for (const ParaField& f : ParaFields()) {
    if (f.panel == ParaPanel::None) continue;
    const std::int32_t panel = PanelOf(f.panel);
    if (f.wide == &ParameterRecord::um_Slope)
      SetCtrlVal(panel, f.control, static_cast<float>(static_cast<double>(p.um_Slope) / 1024.0));
    else if (f.wide)
      SetCtrlVal(panel, f.control, static_cast<float>(static_cast<double>(p.um_Offset) - static_cast<double>(YOFFSET)));
    else if (f.narrow != &ParameterRecord::Video_Thd_Auto)  // the slider shows the fixed one until the mode is applied
      SetCtrlVal(panel, f.control, p.*f.narrow);
  }
}

// Mode 0 shows the fixed threshold, dims its save button and plots the curve against the line
// built from Video_Thd_Fix. Any other mode shows the auto value and plots against thdArrayEE.
void ApplyThresholdBranch() {
  if (Sensor().parameter.Video_Thd_Mode == 0) {
    SetCtrlVal(Session().pPara2, PARA2_VTHD, Sensor().parameter.Video_Thd_Fix);
    Dim(Session().pPara2, PARA2_SAVE_VTHD, true);
    FillThresholdLine(Displays().thdArray, Sensor().parameter.Video_Thd_Fix);
    PlotVIDEOCurve(Sensor().adcbuf, Displays().thdArray, Sensor().xArray);
  } else {
    SetCtrlVal(Session().pPara2, PARA2_VTHD, Sensor().parameter.Video_Thd_Auto);
    Dim(Session().pPara2, PARA2_SAVE_VTHD, false);
    PlotVIDEOCurve(Sensor().adcbuf, Sensor().thdArrayEE, Sensor().xArray);
  }
}

void RefreshBarGraphFrame() {
  // The bar graph's x axis runs from 1 to the sensor's virtual pixel count.
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_BAR, VAL_XAXIS, VAL_MANUAL, 1.0, Sensor().ccdvirtpixel);
  ShowRecordTolerances();
  // Cursors 2 and 3 mark the evaluation window.
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 2, Sensor().parameter.Eval_Begin, 0.75);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 3, Sensor().parameter.Eval_End, 0.75);
  PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, 0.0, 0.0, Sensor().ccdvirtpixel, 1.0, kBarGrey, kBarGrey);
}

}  // namespace


void ShowAnalogControls(bool visible) {
  // All five analog controls are shown or hidden together.
  for (int control : {MAIN_ANA_MAX, MAIN_ANA_MIN, MAIN_ANA_VALUE, MAIN_RESET, MAIN_ANA_FRAME})
    SetCtrlAttribute(Session().pPA, control, ATTR_VISIBLE, visible ? 1 : 0);
}

void DimToleranceFields(std::int32_t hardwareMode) {
  // Hardware modes 1 and 3 dim both tolerance fields; modes 0 and 2 enable them.
  bool dimmed = hardwareMode == 1 || hardwareMode == 3;
  Dim(Session().pPara1, PARA1_TOL_HIGH, dimmed);
  Dim(Session().pPara1, PARA1_TOL_LOW, dimmed);
}

void DimTriggerControls(bool dimmed) {
  Dim(Session().pPara1, PARA1_TRGPIX, dimmed);
  Dim(Session().pPA, MAIN_DARKPIX, dimmed);
}

void ApplyReceiverMode(std::int32_t opMode, std::int32_t thdMode) {
  // Operation mode 1 locks the filter and both threshold controls. Otherwise only the save button
  // is dimmed, and only in fixed mode.
  if (opMode == 1) {
    Dim(Session().pPara2, PARA2_SAVE_VTHD, true);
    Dim(Session().pPara2, PARA2_FILTER, true);
    Dim(Session().pPara2, PARA2_VTHDMODE, true);
  } else {
    Dim(Session().pPara2, PARA2_SAVE_VTHD, thdMode == 0);
    Dim(Session().pPara2, PARA2_FILTER, false);
    Dim(Session().pPara2, PARA2_VTHDMODE, false);
  }
}

void GetPanelValues() {
  ParameterRecord& p = Sensor().parameter;
  // Only the record and the lines derived from it change; the controls stay untouched.
  ReadPanelValues(p);
  RefreshBandLines(p.Teach_Value, false);
  FillThresholdLine(Displays().thdArray, p.Video_Thd_Fix);
}

void ApplyRangeRules() {
  ParameterRecord& p = Sensor().parameter;
  // The pixel limits follow the sensor's virtual pixel count. Example: with 2048 pixels, an
  // Eval_Begin of 3000 becomes 1.
  const std::uint32_t pixels = Sensor().ccdvirtpixel;
  ClampAbove(p.Power, 1000, 500);
  ClampAbove(p.Power_Mode, 1, 1);
  ClampAbove(p.Polarity, 1, 1);
  ClampAbove(p.Eval_Mode, 3, 4);
  ClampAbove(p.Eval_Begin, pixels, 1);
  ClampAbove(p.Eval_End, pixels, Sensor().ccdvirtpixel);
  // This zero check runs after the clamp, so an Eval_End of 0 ends as 256.
  if (p.Eval_End == 0) p.Eval_End = 256;
  ClampAbove(p.Upper_Tolerance, pixels, Sensor().ccdvirtpixel);
  if (p.Upper_Tolerance == 0) p.Upper_Tolerance = 1;
  if (p.Lower_Tolerance == 0) p.Lower_Tolerance = 1;
  ClampAbove(p.Average, 256, 256);
  ClampAbove(p.Ext_Trigger_Mode, 4, 0);
  ClampAbove(p.Analog_Out_Mode, 7, 0);
  ClampAbove(p.Hardware_Mode, 3, 3);
  ClampAbove(p.Video_Thd_Mode, 1, 0);
  ClampAbove(p.Video_Thd_Fix, 950, 950);
  // Both thresholds end between 10 and 950. Example: 5 becomes 10, and 990 becomes 950.
  if (p.Video_Thd_Fix < 10) p.Video_Thd_Fix = 10;
  ClampAbove(p.Video_Thd_Auto, 950, 950);
  if (p.Video_Thd_Auto < 10) p.Video_Thd_Auto = 10;
  ClampAbove(p.RS_232_Mode, 4, 0);
  ClampAbove(p.RS_232_Baudrate, 4, 1);
  ClampAbove(p.Filter_Type, 64, 2);
  ClampAbove(p.Int_Trigger_Mode, 1, 0);
  ClampAbove(p.Trigger_Pixel, pixels, Sensor().ccdvirtpixel);
  ClampAbove(p.Digital_Out_Mode, 3, 0);
}

void SetPanelValues() {
  // The rules run first, so the controls get the clamped record, and the record itself keeps the
  // clamped values.
  ApplyRangeRules();
  WriteFieldsToControls();
  // This step runs after WriteFieldsToControls, so the shared threshold slider ends up with the
  // value for the current mode.
  ApplyThresholdBranch();
  // Receiver mode controls are set only for ccdtype above 100.
  if (Sensor().ccdtype > 100)
    ApplyReceiverMode(Sensor().parameter.CCD_Operation_Mode, Sensor().parameter.Video_Thd_Mode);
  Dim(Session().pPara1, PARA1_TRGPIX, Sensor().parameter.Int_Trigger_Mode == 0);
  DimToleranceFields(Sensor().parameter.Hardware_Mode);
  ShowAnalogControls(Sensor().parameter.Analog_Out_Mode > 0);
  Dim(Session().pRec, REC_INTERVAL, Sensor().parameter.RS_232_Mode != 0);
  FillThresholdLine(Displays().thdArray, Sensor().parameter.Video_Thd_Fix);
  RefreshBandLines(Sensor().parameter.Teach_Value, true);
  RefreshBarGraphFrame();
  // The sync marks are refreshed last, once the controls hold the record.
  RefreshSyncMarks();
}

namespace {
int HelpOnly(int panel, int control, int event) {
  // Every other event is ignored and returns 0.
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}
}  // namespace

// These nine callbacks only give help; their values reach the record when GetPanelValues reads the
// panels.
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
  // Internal trigger mode 1 sets the output mode control to 3 and enables the trigger pixel and
  // dark pixel controls. Any other mode sets the output mode to 0 and dims them. Only the controls
  // change, never the record.
  GetCtrlVal(Session().pPara1, PARA1_INTRGMODE, &mode);
  SetCtrlVal(Session().pPara1, PARA1_OUTMODE, mode == 1 ? 3 : 0);
  DimTriggerControls(mode != 1);
  return 0;
}

int CC_DROPhardware(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  // The tolerance dimming follows the hardware mode control right away, using the same rule as
  // SetPanelValues.
  if (event != EVENT_COMMIT) return 0;
  int mode = 0;
  GetCtrlVal(Session().pPara2, PARA2_HWMODE, &mode);
  DimToleranceFields(mode);
  return 0;
}

int CC_DROPanaMode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  if (event != EVENT_COMMIT) return 0;
  int mode = 0;
  // A mode above 0 shows the analog controls.
  GetCtrlVal(Session().pPara1, PARA1_ANAMODE, &mode);
  ShowAnalogControls(mode > 0);
  return 0;
}

int CC_BINSWopmode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return HelpOnly(panel, control, event);
  // Sensors with ccdtype 100 or lower ignore the switch entirely.
  if (event != EVENT_VAL_CHANGED || Sensor().ccdtype <= 100) return 0;
  int on = 0;
  GetCtrlVal(Session().pCalib, CALIB_OPMODE, &on);
  // With the switch on, the fixed threshold and fixed mode are forced on the controls even if the
  // record holds mode 1; the record is not changed.
  if (on == 1 || Sensor().parameter.Video_Thd_Mode == 0) {
    FillThresholdLine(Displays().thdArray, Sensor().parameter.Video_Thd_Fix);
    SetCtrlVal(Session().pPara2, PARA2_VTHD, Sensor().parameter.Video_Thd_Fix);
    SetCtrlVal(Session().pPara2, PARA2_VTHDMODE, 0);
    Dim(Session().pPara2, PARA2_SAVE_VTHD, true);
    PlotVIDEOCurve(Sensor().adcbuf, Displays().thdArray, Sensor().xArray);
  } else {
    SetCtrlVal(Session().pPara2, PARA2_VTHD, Sensor().parameter.Video_Thd_Auto);
    SetCtrlVal(Session().pPara2, PARA2_VTHDMODE, 1);
    Dim(Session().pPara2, PARA2_SAVE_VTHD, false);
    PlotVIDEOCurve(Sensor().adcbuf, Sensor().thdArrayEE, Sensor().xArray);
  }
  // The filter and threshold-mode controls stay locked for as long as the switch is on.
  bool locked = on == 1;
  Dim(Session().pPara2, PARA2_FILTER, locked);
  Dim(Session().pPara2, PARA2_VTHDMODE, locked);
  return 0;
}

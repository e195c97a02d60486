// The record as the panels show it.
#include "params/panel_values.h"

#include <cmath>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

std::uint16_t ReadU16(int panel, int control) {
  std::uint16_t v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}

std::uint32_t WordFromReal(double v) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(v)));
}

}  // namespace

std::uint32_t SlopeWordFromField(double slope) { return WordFromReal(1024.0 * slope); }
std::uint32_t OffsetWordFromField(double offset) { return WordFromReal(YOFFSET + offset); }

void ReadPanelValues(ParameterRecord& p) {
  p.Eval_Begin = ReadU16(Session().pPA, MAIN_EBEG);
  p.Eval_End = ReadU16(Session().pPA, MAIN_EEND);
  p.Polarity = ReadU16(Session().pPara1, PARA1_POLARITY);
  p.Digital_Out_Mode = ReadU16(Session().pPara1, PARA1_OUTMODE);
  p.Eval_Mode = ReadU16(Session().pPara1, PARA1_EVALMODE);
  p.Upper_Tolerance = ReadU16(Session().pPara1, PARA1_TOL_HIGH);
  p.Lower_Tolerance = ReadU16(Session().pPara1, PARA1_TOL_LOW);
  p.Average = ReadU16(Session().pPara1, PARA1_AVERAGE);
  p.Analog_Out_Mode = ReadU16(Session().pPara1, PARA1_ANAMODE);
  p.Analog_Zoom_Mode = ReadU16(Session().pPara1, PARA1_ZOOMMODE);
  p.Int_Trigger_Mode = ReadU16(Session().pPara1, PARA1_INTRGMODE);
  p.Trigger_Pixel = ReadU16(Session().pPara1, PARA1_TRGPIX);
  p.Ext_Trigger_Mode = ReadU16(Session().pPara2, PARA2_IN0MODE);
  p.Power = ReadU16(Session().pPara2, PARA2_POWER);
  p.Video_Thd_Mode = ReadU16(Session().pPara2, PARA2_VTHDMODE);
  p.Teach_Value = ReadU16(Session().pPara2, PARA2_TEACHVALUE);
  p.Hardware_Mode = ReadU16(Session().pPara2, PARA2_HWMODE);
  p.Filter_Type = ReadU16(Session().pPara2, PARA2_FILTER);
  p.RS_232_Mode = ReadU16(Session().pRec, REC_MODE);
  p.RS_232_Baudrate = ReadU16(Session().pConn, CONN_BAUD);
  std::uint16_t threshold = ReadU16(Session().pPara2, PARA2_VTHD);
  (p.Video_Thd_Mode == 0 ? p.Video_Thd_Fix : p.Video_Thd_Auto) = threshold;
  p.CCD_Operation_Mode = ReadU16(Session().pCalib, CALIB_OPMODE);
  float offset = 0, slope = 0;
  GetCtrlVal(Session().pCalib, CALIB_OFFSET, &offset);
  GetCtrlVal(Session().pCalib, CALIB_SLOPE, &slope);
  p.um_Slope = SlopeWordFromField(slope);
  p.um_Offset = OffsetWordFromField(offset);
}

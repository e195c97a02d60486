// Measured-value displays and the bar graph.
#include "display/displays.h"

#include <algorithm>

#include "com232/hardware.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

constexpr int kLightGrey = 0xC0C0C0;
constexpr int kPaleGrey = 0xE0E0E0;

void ShowNumbers() {
  SetCtrlVal(Session().pPA, MAIN_LEDGE, Sensor().Ledge);
  SetCtrlVal(Session().pPA, MAIN_REDGE, Sensor().Redge);
  SetCtrlVal(Session().pPA, MAIN_MVALUE, Sensor().Mvalue);
  SetCtrlVal(Session().pPA, MAIN_ANA_MAX, Sensor().anaMax);
  SetCtrlVal(Session().pPA, MAIN_ANA_MIN, Sensor().anaMin);
  SetCtrlVal(Session().pPA, MAIN_DARKPIX, Sensor().darkpix);
}

void ShowInputs() {
  // instate 1 lights LED1, 2 lights LED2 and 3 lights both. Any other value, such as 4, lights
  // neither.
  SetCtrlVal(Session().pPA, MAIN_LED1, (Sensor().instate == 1 || Sensor().instate == 3) ? 1 : 0);
  SetCtrlVal(Session().pPA, MAIN_LED2, (Sensor().instate == 2 || Sensor().instate == 3) ? 1 : 0);
}

void ShadeUnderThreshold() {
  // Shading is left unchanged while the internal trigger is off. Otherwise more dark pixels than
  // Trigger_Pixel show light grey, and otherwise pale grey.
  if (Sensor().parameter.Int_Trigger_Mode == 0) return;
  int colour = Sensor().darkpix > Sensor().parameter.Trigger_Pixel ? kLightGrey : kPaleGrey;
  SetCtrlAttribute(Session().pPA, MAIN_DARKPIX, ATTR_TEXT_BGCOLOR, colour);
}

std::int32_t AnalogOutputValue() {
  switch (Sensor().parameter.Analog_Out_Mode) {
    case 1: return Sensor().anaMax;
    case 2: return Sensor().anaMin;
    // Mode 3 is the span, worked out signed, so it is negative when anaMin exceeds anaMax. Mode 0
    // and any unlisted mode show Mvalue.
    case 3: return static_cast<std::int32_t>(Sensor().anaMax) - static_cast<std::int32_t>(Sensor().anaMin);
    default: return Sensor().Mvalue;
  }
}

std::int32_t ClampMarker(std::int32_t p) {
  // The 1..ccdvirtpixel clamp comes last and wins when pixB..pixE lies outside it. A marker of
  // 5000 with pixE 1024 becomes 1024.
  if (p < Sensor().pixB) p = Sensor().pixB;
  if (p > Sensor().pixE) p = Sensor().pixE;
  if (p < 1) p = 1;
  if (p > Sensor().ccdvirtpixel) p = Sensor().ccdvirtpixel;
  return p;
}

void DrawShadowBar() {
  double from = 0, to = 0;
  // With no edge there is no shadow. One edge shades from Ledge to pixE, or from 1 to Ledge, by
  // whether mvstart lies before mvend. Two or more edges shade Ledge..Redge.
  if (Sensor().edcnt == 0) return;
  if (Sensor().edcnt == 1) {
    if (Sensor().mvstart < Sensor().mvend) {
      from = Sensor().Ledge;
      to = Sensor().pixE;
    } else {
      from = 1;
      to = Sensor().Ledge;
    }
  } else {
    from = Sensor().Ledge;
    to = Sensor().Redge;
  }
  PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, from, 0.25, to, 1.0, VAL_RED, VAL_RED);
}

void DrawWindow(std::int32_t from, std::int32_t to, bool clampEnd) {
  // Only a negative start becomes 1, and 0 stays 0. Any end above ccdvirtpixel - 1 is drawn to
  // ccdvirtpixel.
  if (from < 0) from = 1;
  if (clampEnd && to > Sensor().ccdvirtpixel - 1) to = Sensor().ccdvirtpixel;
  PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, from, 0.0, to, 0.35, VAL_GREEN, VAL_GREEN);
}

void DrawToleranceWindows(const ToleranceBand& band, std::int32_t p) {
  std::int32_t teach = Sensor().parameter.Teach_Value;
  // In Eval-Mode 2 there are two windows, half a set point either side of the marker. With p 500,
  // teach 200 and sizes 20, the left window is 390..410 and the right one 590..610.
  if (Sensor().parameter.Eval_Mode == 2) {
    if (Sensor().edcnt == 0) return;
    std::int32_t h = teach / 2;
    DrawWindow(p - h - band.upperSize / 2, p - h + band.lowerSize / 2, true);
    // The right window is drawn as computed.
    PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, p + h - band.lowerSize / 2, 0.0, p + h + band.upperSize / 2,
                  0.35, VAL_GREEN, VAL_GREEN);
    return;
  }
  // In every other mode there is one window, from teach - lowerSize to teach + upperSize.
  DrawWindow(teach - band.lowerSize, teach + band.upperSize, true);
}

void DrawBarGraph(const ToleranceBand& band) {
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_BAR, VAL_XAXIS, VAL_MANUAL, 1.0, Sensor().ccdvirtpixel);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 2, Sensor().parameter.Eval_Begin, 0.75);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 3, Sensor().parameter.Eval_End, 0.75);
  // The old rectangles are deleted before this frame's are drawn, so the shadow and windows of
  // earlier frames do not pile up. Cursors 2 and 3 are the evaluation window and cursor 1 is the
  // marker.
  DeleteGraphPlot(Session().pPA, MAIN_GRAPH_BAR, -1, VAL_DELAYED_DRAW);
  std::int32_t p = ClampMarker(PositionMarker());
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 1, p, 0.75);
  DrawShadowBar();
  DrawToleranceWindows(band, p);
}

}  // namespace

ToleranceBand CurrentToleranceBand() {
  ToleranceBand band{};
  // Hardware-Mode 1 or 3 uses the sensor's reported tol on both sides, and the record's tolerances
  // otherwise.
  if (Sensor().parameter.Hardware_Mode == 1 || Sensor().parameter.Hardware_Mode == 3) {
    band.upperSize = band.lowerSize = Sensor().tol;
  } else {
    band.upperSize = Sensor().parameter.Upper_Tolerance;
    band.lowerSize = Sensor().parameter.Lower_Tolerance;
  }
  std::int32_t teach = Sensor().parameter.Teach_Value;
  // With teach 4050, upperSize 100 and ccdvirtpixel 4096, the limit is min(4150, 4095) = 4095. The
  // lower limit never falls below 1.
  band.upperLimit = std::min(teach + band.upperSize, static_cast<std::int32_t>(Sensor().ccdvirtpixel) - 1);
  band.lowerLimit = std::max(teach - band.lowerSize, 1);
  return band;
}

bool OutOfTolerance(const ToleranceBand& band, std::uint16_t value) {
  // Both limits count as inside the band.
  return value > band.upperLimit || value < band.lowerLimit;
}

double ToleranceMillimetres(std::int32_t pixels) {
  // um_Slope is µm per pixel x 1024, so dividing by 1024 gives µm and by a further 1000 gives mm.
  // 10 pixels at slope 10240 give 0.1 mm.
  return static_cast<double>(pixels) * static_cast<double>(Sensor().parameter.um_Slope) / 1024000.0;
}

std::int32_t PositionMarker() {
  switch (Sensor().parameter.Eval_Mode) {
    case 0: return Sensor().Ledge;
    case 1: return Sensor().Redge;
    default:
      // A missing edge, reported as 0, puts the marker at 1. Ledge 300 and Redge 500 give 400.
      if (Sensor().Ledge == 0 || Sensor().Redge == 0) return 1;
      return (static_cast<std::int32_t>(Sensor().Ledge) + Sensor().Redge) / 2;
  }
}

void ColourByTolerance(const ToleranceBand& band) {
  int colour = OutOfTolerance(band, Sensor().Mvalue) ? VAL_RED : VAL_DK_GREEN;
  SetCtrlAttribute(Session().pPA, MAIN_MVALUE, ATTR_TEXT_BGCOLOR, colour);
  SetCtrlAttribute(Session().pPA, MAIN_LENGTH, ATTR_TEXT_BGCOLOR, colour);
}

void ShowToleranceDisplays(const ToleranceBand& band) {
  SetCtrlVal(Session().pPA, MAIN_TOL_UP, ToleranceMillimetres(band.upperSize));
  SetCtrlVal(Session().pPA, MAIN_TOL_LO, ToleranceMillimetres(band.lowerSize));
}

void ShowRecordTolerances() {
  SetCtrlVal(Session().pPA, MAIN_TOL_UP, ToleranceMillimetres(Sensor().parameter.Upper_Tolerance));
  SetCtrlVal(Session().pPA, MAIN_TOL_LO, ToleranceMillimetres(Sensor().parameter.Lower_Tolerance));
}

void PlotVIDEOBarGraph() {
  ShowNumbers();
  ShowInputs();
  ShadeUnderThreshold();
  SetCtrlVal(Session().pPA, MAIN_ANA_VALUE, AnalogOutputValue());
  // The band is worked out once per frame and shared by the tolerance displays, the colours and
  // the bar graph, so all of them test the same limits.
  ToleranceBand band = CurrentToleranceBand();
  SetCtrlVal(Session().pPA, MAIN_LENGTH, static_cast<double>(Sensor().umValue) / 1000.0);
  ShowToleranceDisplays(band);
  ColourByTolerance(band);
  int step1 = 0, step2 = 0;
  GetCtrlVal(Session().pCalib, CALIB_STEP1, &step1);
  GetCtrlVal(Session().pCalib, CALIB_STEP2, &step2);
  // The live values on the calibration panel follow Mvalue only while their step box is set.
  if (step1) SetCtrlVal(Session().pCalib, CALIB_LIVE1, Sensor().Mvalue);
  if (step2) SetCtrlVal(Session().pCalib, CALIB_LIVE2, Sensor().Mvalue);
  DrawBarGraph(band);
  // The set point is echoed to the Para2 panel last.
  SetCtrlVal(Session().pPara2, PARA2_TEACHVALUE, Sensor().parameter.Teach_Value);
}

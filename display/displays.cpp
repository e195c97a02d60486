// Measured-value displays and the bar graph.
#include "display/displays.h"

#include <algorithm>

#include "com232/hardware.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"

namespace {

constexpr int kLightGrey = 0xC0C0C0;
constexpr int kPaleGrey = 0xE0E0E0;

void ShowNumbers() {
  SetCtrlVal(pPA, MAIN_LEDGE, Ledge);
  SetCtrlVal(pPA, MAIN_REDGE, Redge);
  SetCtrlVal(pPA, MAIN_MVALUE, Mvalue);
  SetCtrlVal(pPA, MAIN_ANA_MAX, anaMax);
  SetCtrlVal(pPA, MAIN_ANA_MIN, anaMin);
  SetCtrlVal(pPA, MAIN_DARKPIX, darkpix);
}

void ShowInputs() {
  SetCtrlVal(pPA, MAIN_LED1, (instate == 1 || instate == 3) ? 1 : 0);
  SetCtrlVal(pPA, MAIN_LED2, (instate == 2 || instate == 3) ? 1 : 0);
}

void ShadeUnderThreshold() {
  if (parameter.Int_Trigger_Mode == 0) return;
  int colour = darkpix > parameter.Trigger_Pixel ? kLightGrey : kPaleGrey;
  SetCtrlAttribute(pPA, MAIN_DARKPIX, ATTR_TEXT_BGCOLOR, colour);
}

std::int32_t AnalogOutputValue() {
  switch (parameter.Analog_Out_Mode) {
    case 1: return anaMax;
    case 2: return anaMin;
    case 3: return static_cast<std::int32_t>(anaMax) - static_cast<std::int32_t>(anaMin);
    default: return Mvalue;
  }
}

std::int32_t ClampMarker(std::int32_t p) {
  if (p < pixB) p = pixB;
  if (p > pixE) p = pixE;
  if (p < 1) p = 1;
  if (p > ccdvirtpixel) p = ccdvirtpixel;
  return p;
}

void DrawShadowBar() {
  double from = 0, to = 0;
  if (edcnt == 0) return;
  if (edcnt == 1) {
    if (mvstart < mvend) {
      from = Ledge;
      to = pixE;
    } else {
      from = 1;
      to = Ledge;
    }
  } else {
    from = Ledge;
    to = Redge;
  }
  PlotRectangle(pPA, MAIN_GRAPH_BAR, from, 0.25, to, 1.0, VAL_RED, VAL_RED);
}

void DrawWindow(std::int32_t from, std::int32_t to, bool clampEnd) {
  if (from < 0) from = 1;
  if (clampEnd && to > ccdvirtpixel - 1) to = ccdvirtpixel;
  PlotRectangle(pPA, MAIN_GRAPH_BAR, from, 0.0, to, 0.35, VAL_GREEN, VAL_GREEN);
}

void DrawToleranceWindows(const ToleranceBand& band, std::int32_t p) {
  std::int32_t teach = parameter.Teach_Value;
  if (parameter.Eval_Mode == 2) {
    if (edcnt == 0) return;
    std::int32_t h = teach / 2;
    DrawWindow(p - h - band.upperSize / 2, p - h + band.lowerSize / 2, true);
    // The right window is drawn as computed.
    PlotRectangle(pPA, MAIN_GRAPH_BAR, p + h - band.lowerSize / 2, 0.0, p + h + band.upperSize / 2,
                  0.35, VAL_GREEN, VAL_GREEN);
    return;
  }
  DrawWindow(teach - band.lowerSize, teach + band.upperSize, true);
}

void DrawBarGraph(const ToleranceBand& band) {
  SetAxisScalingMode(pPA, MAIN_GRAPH_BAR, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 2, parameter.Eval_Begin, 0.75);
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 3, parameter.Eval_End, 0.75);
  DeleteGraphPlot(pPA, MAIN_GRAPH_BAR, -1, VAL_DELAYED_DRAW);
  std::int32_t p = ClampMarker(PositionMarker());
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 1, p, 0.75);
  DrawShadowBar();
  DrawToleranceWindows(band, p);
}

}  // namespace

ToleranceBand CurrentToleranceBand() {
  ToleranceBand band{};
  if (parameter.Hardware_Mode == 1 || parameter.Hardware_Mode == 3) {
    band.upperSize = band.lowerSize = tol;
  } else {
    band.upperSize = parameter.Upper_Tolerance;
    band.lowerSize = parameter.Lower_Tolerance;
  }
  std::int32_t teach = parameter.Teach_Value;
  band.upperLimit = std::min(teach + band.upperSize, static_cast<std::int32_t>(ccdvirtpixel) - 1);
  band.lowerLimit = std::max(teach - band.lowerSize, 1);
  return band;
}

bool OutOfTolerance(const ToleranceBand& band, std::uint16_t value) {
  return value > band.upperLimit || value < band.lowerLimit;
}

double ToleranceMillimetres(std::int32_t pixels) {
  return static_cast<double>(pixels) * static_cast<double>(parameter.um_Slope) / 1024000.0;
}

std::int32_t PositionMarker() {
  switch (parameter.Eval_Mode) {
    case 0: return Ledge;
    case 1: return Redge;
    default:
      if (Ledge == 0 || Redge == 0) return 1;
      return (static_cast<std::int32_t>(Ledge) + Redge) / 2;
  }
}

void ColourByTolerance(const ToleranceBand& band) {
  int colour = OutOfTolerance(band, Mvalue) ? VAL_RED : VAL_DK_GREEN;
  SetCtrlAttribute(pPA, MAIN_MVALUE, ATTR_TEXT_BGCOLOR, colour);
  SetCtrlAttribute(pPA, MAIN_LENGTH, ATTR_TEXT_BGCOLOR, colour);
}

void ShowToleranceDisplays(const ToleranceBand& band) {
  SetCtrlVal(pPA, MAIN_TOL_UP, ToleranceMillimetres(band.upperSize));
  SetCtrlVal(pPA, MAIN_TOL_LO, ToleranceMillimetres(band.lowerSize));
}

void ShowRecordTolerances() {
  SetCtrlVal(pPA, MAIN_TOL_UP, ToleranceMillimetres(parameter.Upper_Tolerance));
  SetCtrlVal(pPA, MAIN_TOL_LO, ToleranceMillimetres(parameter.Lower_Tolerance));
}

void PlotVIDEOBarGraph() {
  ShowNumbers();
  ShowInputs();
  ShadeUnderThreshold();
  SetCtrlVal(pPA, MAIN_ANA_VALUE, AnalogOutputValue());
  ToleranceBand band = CurrentToleranceBand();
  SetCtrlVal(pPA, MAIN_LENGTH, static_cast<double>(umValue) / 1000.0);
  ShowToleranceDisplays(band);
  ColourByTolerance(band);
  int step1 = 0, step2 = 0;
  GetCtrlVal(pCalib, CALIB_STEP1, &step1);
  GetCtrlVal(pCalib, CALIB_STEP2, &step2);
  if (step1) SetCtrlVal(pCalib, CALIB_LIVE1, Mvalue);
  if (step2) SetCtrlVal(pCalib, CALIB_LIVE2, Mvalue);
  DrawBarGraph(band);
  SetCtrlVal(pPara2, PARA2_TEACHVALUE, parameter.Teach_Value);
}

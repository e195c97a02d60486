// The measured-value displays of the main panel and the bar graph (a
// picture of the CCD line with the shadow, the position marker, the
// evaluation window and the tolerance windows), refreshed after each frame.
#pragma once

#include <cstdint>

// Tolerance band every display tests against.  With Hardware-Mode 1 or 3
// the sensor's own tolerance `tol` is used on both sides.
struct ToleranceBand {
  std::int32_t upperSize;
  std::int32_t lowerSize;
  std::int32_t upperLimit;  // teach + upper size, at most ccdvirtpixel - 1
  std::int32_t lowerLimit;  // teach - lower size, at least 1
};
ToleranceBand CurrentToleranceBand();
bool OutOfTolerance(const ToleranceBand& band, std::uint16_t value);
// Tolerance in mm from pixels: pixels x um-Slope / 1024000.
double ToleranceMillimetres(std::int32_t pixels);
// Position marker by Eval-Mode, before clamping.
std::int32_t PositionMarker();
// Colours the measured-value and length displays red or dark green.
void ColourByTolerance(const ToleranceBand& band);
// Shows both tolerance sizes in mm.
void ShowToleranceDisplays(const ToleranceBand& band);
// Shows the record's Upper- and Lower-Tolerance in mm.
void ShowRecordTolerances();

// Refreshes every measured-value display and redraws the bar graph.
void PlotVIDEOBarGraph();

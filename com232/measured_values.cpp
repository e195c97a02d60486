// Spreading data frames into the measured-value globals.
#include "com232/measured_values.h"

#include "com232/frames.h"
#include "com232/parameter.h"

std::uint16_t Ledge = 0;
std::uint16_t Redge = 0;
std::uint16_t Mvalue = 0;
std::uint32_t umValue = 0;
std::uint16_t tol = 0;
std::uint16_t edcnt = 0;
std::uint16_t mvstart = 0;
std::uint16_t mvend = 0;
std::uint16_t dynpow = 0;
std::uint16_t anaMax = 0;
std::uint16_t anaMin = 0;
std::uint16_t instate = 0;
std::uint16_t videoMax = 0;
std::uint16_t darkpix = 0;

namespace {
std::uint32_t joinWords(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}
}  // namespace

void CopyPPtoRAW36() {
  Ledge = pp[0];
  Redge = pp[1];
  Mvalue = pp[2];
  umValue = joinWords(pp[3], pp[4]);
  parameter.Teach_Value = pp[5];
  tol = pp[6];
  edcnt = pp[7];
  mvstart = pp[8];
  mvend = pp[9];
  dynpow = pp[10];
  anaMax = pp[11];
  anaMin = pp[12];
  instate = pp[13];
  videoMax = pp[14];
  darkpix = pp[15];
}

void CopyPPtoRAW18() {
  Mvalue = pp[0];
  Ledge = pp[1];
  Redge = pp[2];
  umValue = joinWords(pp[3], pp[4]);
  edcnt = pp[5];
  darkpix = pp[6];
}

void ClearMeasuredValues() {
  Ledge = Redge = Mvalue = tol = edcnt = mvstart = mvend = dynpow = 0;
  anaMax = anaMin = instate = videoMax = darkpix = 0;
  umValue = 0;
}

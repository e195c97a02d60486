/*
 * Fills a model's factory parameter sets, and packs and unpacks the 32-bit calibration slope and
 * offset that PARA1 stores as low/high word pairs.
 */
#include "sim/core/params.h"

#include <cmath>

#include "sim/core/wire.h"

namespace qxsim {

ParamSet factoryPara0(const Model& model) {
  ParamSet p{};
  p[para0::kPower] = 500;
  p[para0::kPowerMode] = 1;
  p[para0::kPolarity] = 1;
  p[para0::kEvalMode] = static_cast<std::uint16_t>(EvalMode::RightEdge);
  p[para0::kEvalBegin] = 1;
  p[para0::kEvalEnd] = model.virtPixels;
  // The teach value starts at the middle of the scale, 2048 for 4096 pixels.
  p[para0::kTeachValue] = static_cast<std::uint16_t>(model.virtPixels / 2);
  p[para0::kUpperTolerance] = 100;
  p[para0::kLowerTolerance] = 100;
  p[para0::kAverage] = 1;
  p[para0::kHardwareMode] = 1;
  return p;
}

ParamSet factoryPara1(const Model& model, int baudCode) {
  ParamSet p{};
  p[para1::kVideoThdFix] = 40;
  p[para1::kVideoThdAuto] = 70;
  p[para1::kRs232Baudrate] = static_cast<std::uint16_t>(baudCode);
  // Factory calibration: the pixel pitch, no offset.
  setCalibration(p, static_cast<std::uint32_t>(std::lround(model.pitchUm * 1024.0)), kOffsetBias);
  return p;
}

std::uint32_t slopeOf(const ParamSet& p) { return joinWords(p[para1::kSlopeLow], p[para1::kSlopeHigh]); }

std::uint32_t offsetOf(const ParamSet& p) {
  return joinWords(p[para1::kOffsetLow], p[para1::kOffsetHigh]);
}

void setCalibration(ParamSet& p, std::uint32_t slope, std::uint32_t offset) {
  p[para1::kSlopeLow] = lowWord(slope);
  p[para1::kSlopeHigh] = highWord(slope);
  p[para1::kOffsetLow] = lowWord(offset);
  p[para1::kOffsetHigh] = highWord(offset);
}

}  // namespace qxsim

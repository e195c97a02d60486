// The sensor's two parameter sets as 15 words each, the word index of every
// field the sensor acts on, and the factory values of a model.
#pragma once

#include <array>
#include <cstdint>

#include "sim/core/catalogue.h"

namespace qxsim {

using ParamSet = std::array<std::uint16_t, 15>;

namespace para0 {
constexpr std::size_t kPower = 0, kPowerMode = 1, kPolarity = 2, kEvalMode = 3, kEvalBegin = 4,
                      kEvalEnd = 5, kTeachValue = 6, kUpperTolerance = 7, kLowerTolerance = 8,
                      kAverage = 9, kExtTriggerMode = 10, kAnalogOutMode = 11, kCcdOperationMode = 12,
                      kHardwareMode = 13, kVideoThdMode = 14;
}

namespace para1 {
constexpr std::size_t kVideoThdFix = 0, kVideoThdAuto = 1, kRs232Mode = 2, kRs232Baudrate = 3,
                      kFilterType = 4, kSlopeLow = 11, kSlopeHigh = 12, kOffsetLow = 13,
                      kOffsetHigh = 14;
}

// Evaluation modes: which value of the shadow the sensor reports.
enum class EvalMode : std::uint16_t { LeftEdge = 0, RightEdge = 1, Width = 2, Centre = 3, Gap = 4 };

constexpr std::uint32_t kOffsetBias = 32767;  // um-Offset = offset in µm + 32767

ParamSet factoryPara0(const Model& model);
ParamSet factoryPara1(const Model& model, int baudCode);

std::uint32_t slopeOf(const ParamSet& para1);
std::uint32_t offsetOf(const ParamSet& para1);
void setCalibration(ParamSet& para1, std::uint32_t slope, std::uint32_t offset);

}  // namespace qxsim

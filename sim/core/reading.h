// One scan of the sensor and the data frames built from it: the 16 words of
// a measured-value frame (type 8) and of a recorder frame (type 18).
#pragma once

#include <cstdint>

#include "sim/core/evaluation.h"
#include "sim/core/memory.h"
#include "sim/core/wire.h"

namespace qxsim {

struct Reading {
  Curve profile{};
  Edges edges;
  std::uint16_t mvalue = 0;
  std::uint32_t um = 0;
  std::uint16_t teach = 0;
  std::uint16_t tol = 0;
  std::uint16_t dynpow = 0;
  std::uint16_t anaMax = 0;
  std::uint16_t anaMin = 0;
  std::uint16_t instate = 0;
  std::uint16_t videoMax = 0;
};

// D0 Ledge, D1 Redge, D2 Mvalue, D3/D4 µm low/high, D5 teach, D6 tol, D7 edges,
// D8/D9 dark pixels before the first/after the last edge, D10 power,
// D11/D12 analog max/min, D13 inputs, D14 video maximum, D15 dark pixels.
DataWords measuredValueWords(const Reading& reading);
// D0 Mvalue, D1 Ledge, D2 Redge, D3/D4 µm low/high, D5 edges, D6 dark pixels.
DataWords recorderWords(const Reading& reading);

}  // namespace qxsim

/*
 * Maps baud-rate codes to rates, and rates to the wire time of one ten-bit byte.
 */
#include "sim/core/line.h"

#include <array>

namespace qxsim {

long baudForCode(int code) {
  constexpr std::array<long, 5> kRates{9600, 19200, 38400, 57600, 115200};
  if (code < 0 || code >= static_cast<int>(kRates.size())) return 19200;
  return kRates[static_cast<std::size_t>(code)];
}

// A non-positive baud counts as 1, so the result stays finite at 10 s per byte.
double byteTime(long baud) {
  return static_cast<double>(kBitsPerByte) / static_cast<double>(baud > 0 ? baud : 1);
}

}  // namespace qxsim

// How a virtual sensor is set up when it is made: which catalogue row it
// is, its firmware and series, line speed, how the object moves, and the
// small knobs of its timing and inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/core/catalogue.h"
#include "sim/core/identity.h"
#include "sim/core/motion.h"

namespace qxsim {

struct Config {
  Model model = *modelByRow(4);  // QX-25, firmware other than 3.10
  std::uint16_t firmware = 316;
  Series series = Series::QX;
  std::string idText;             // replaces the generated text when not empty
  int baudCode = 1;               // at the first power-up
  std::optional<Motion> motion;   // default: an object standing in the middle
  std::uint64_t seed = 1;         // video noise
  double noiseScale = 1.0;        // video noise amplitude: 0 none, 1 the usual
  double processingTime = 0.001;  // from the end of a request to the start of its reply
  double in0Period = 0.0;         // seconds between simulated IN0 triggers; 0: none
  double streamHoldOff = 1.0;     // unsolicited frames wait this long after any request
  std::uint16_t inputs = 0;       // levels of IN0 (bit 0) and IN1 (bit 1)
  std::uint16_t potentiometer = 50;  // tolerance set on the housing, pixels
  std::size_t logLimit = 10000;   // received frames kept for inspection

  // Catalogue row by name; without a firmware the row's typical one.
  static std::optional<Config> forModel(std::string_view name,
                                        std::optional<std::uint16_t> firmware = {});
  static std::optional<Config> forRow(int row);
};

// An object of a fifth of the scale standing in the middle.
Motion stillMotion(const Model& model);
// The same object sweeping over the middle half of the scale every 6 s.
Motion sweepMotion(const Model& model);
// That sweep with two objects in turn, a new one at every pass: a fifth and
// a third of the scale wide, so a two-point calibration sees two sizes.
Motion swapMotion(const Model& model);

}  // namespace qxsim

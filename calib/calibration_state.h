// The working values of the two-point calibration and of the linearisation
// download, in one object.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CalibrationState {
  std::array<double, 2> pixel{};   // measured value taken for object 1, 2
  std::array<double, 2> umeter{};  // size typed in for object 1, 2, in µm
  std::array<double, 2> zarray{};  // the fitted line at the two measured values
  double slopeval = 0;             // fitted slope, µm per pixel
  double interval = 0;             // fitted offset, µm
  double mse = 0;                  // mean squared error of the fit
  std::uint16_t flagstep1 = 0;     // 1 once object 1 is accepted
  std::uint16_t flagstep2 = 0;     // 1 once object 2 is accepted
  std::int32_t calib_flag = 0;     // 1 once the current step's activation was started
  std::uint16_t oldemode = 0;      // Eval-Mode saved at activation
  // oldemode holds a mode that is still to be given back: only a mode saved
  // by an activation is restored, and only once.
  bool emodeSaved = false;
  // A DISCARD ran while the calibration's RUN loop was up: the loop's end
  // must not hide its result.
  bool discardSeen = false;

  // The linearisation table, 2048 words (a 1024-word table uses the first
  // 1024), and the path of the file it came from.
  std::array<std::uint16_t, 2048> linArray{};
  std::string file_name;
};

// The program's one calibration.
CalibrationState& Calib();

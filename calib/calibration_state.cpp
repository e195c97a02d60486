/*
 * Calib() returns one static CalibrationState, built on its first call.
 */
#include "calib/calibration_state.h"

CalibrationState& Calib() {
  static CalibrationState calibration;
  return calibration;
}

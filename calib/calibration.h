// The two-point calibration of the sensor's µm scale on the calibration
// panel.  The operator puts two objects of known size into the measuring
// section one after the other; each gives a point (the measured value in
// pixels, the size typed in µm), and the straight line through the two
// points becomes the sensor's slope (µm per pixel) and offset (µm).
//
// Order of use, enforced by dimming the panel's controls:
//   STEP 1 box -> ACCEPT 1 -> STEP 2 box -> ACCEPT 2 -> FIT -> SAVE -> DISCARD.
// Checking a STEP box puts the sensor into calibration mode (command 12)
// and runs the RUN loop from inside the box's callback, so the measured
// value stays live; ACCEPT, FIT, SAVE and DISCARD then run nested in it.
// SAVE writes the line into the sensor's RAM; DISCARD ends calibration mode.
#pragma once

#include <array>
#include <cstdint>

// Working values of the procedure.
extern std::array<double, 2> pixel;   // measured value taken for object 1, 2
extern std::array<double, 2> umeter;  // size typed in for object 1, 2, in µm
extern std::array<double, 2> zarray;  // the fitted line at the two measured values
extern double slopeval;               // fitted slope, µm per pixel
extern double interval;               // fitted offset, µm
extern double mse;                    // mean squared error of the fit
extern std::uint16_t flagstep1;       // 1 once object 1 is accepted
extern std::uint16_t flagstep2;       // 1 once object 2 is accepted
extern std::int32_t calib_flag;       // 1 once the current step's activation was started
extern std::uint16_t oldemode;        // Eval-Mode saved at activation

// Start values (start-up).
void InitCalibration();

// After the sensor confirmed calibration mode: the EVALUATION-MODE ring
// shows 2 (Eval-Mode saved in oldemode), both STEP boxes usable, and the
// RUN loop started when none runs.  Returns when that loop has ended.
void ActivateCalibration();

int CC_CheckStep1(int panel, int control, int event, void* data, int e1, int e2);
int CC_CheckStep2(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonAcceptObject1(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonAcceptObject2(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonDoFit(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonSaveCalValues(int panel, int control, int event, void* data, int e1, int e2);
int CC_DiscardCalibration(int panel, int control, int event, void* data, int e1, int e2);

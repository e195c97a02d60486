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

// Start values (start-up).
void InitCalibration();

// After the sensor confirmed calibration mode: the EVALUATION-MODE ring
// shows 2 (Eval-Mode saved in oldemode), both STEP boxes usable, and the
// RUN loop started when none runs.  Returns when that loop has ended.
void ActivateCalibration();

// SAVE's exchange: the fitted slope and offset into the sensor's RAM
// (command 12).  In RUN it runs between two exchanges.
void SaveCalibrationValues();

int CC_CheckStep1(int panel, int control, int event, void* data, int e1, int e2);
int CC_CheckStep2(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonAcceptObject1(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonAcceptObject2(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonDoFit(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonSaveCalValues(int panel, int control, int event, void* data, int e1, int e2);
int CC_DiscardCalibration(int panel, int control, int event, void* data, int e1, int e2);

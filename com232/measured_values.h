// The measured values spread from data frames: the frame of type 8 (RUN,
// VIDEO) by CopyPPtoRAW36, the recorder frame of type 18/19 by CopyPPtoRAW18.
#pragma once

#include <cstdint>

#include "com232/codec.h"

extern std::uint16_t Ledge;     // left edge, pixels
extern std::uint16_t Redge;     // right edge, pixels
extern std::uint16_t Mvalue;    // measured value, pixels
extern std::uint32_t umValue;   // measured value, µm
extern std::uint16_t tol;       // tolerance the sensor reports, pixels
extern std::uint16_t edcnt;     // number of edges found
extern std::uint16_t mvstart;
extern std::uint16_t mvend;
extern std::uint16_t dynpow;
extern std::uint16_t anaMax;    // analog-output maximum
extern std::uint16_t anaMin;    // analog-output minimum
extern std::uint16_t instate;   // digital inputs, bits 0 and 1
extern std::uint16_t videoMax;
extern std::uint16_t darkpix;   // pixels below the video threshold

void CopyPPtoRAW36();
void CopyPPtoRAW18();
void ClearMeasuredValues();
// The values as the last frame left them, with the set point it carried.
qx::wire::MeasuredValues CurrentMeasuredValues();

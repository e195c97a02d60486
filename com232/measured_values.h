// The measured values spread from data frames: the frame of type 8 (RUN,
// VIDEO) by CopyPPtoRAW36, the recorder frame of type 18/19 by CopyPPtoRAW18.
#pragma once

#include <cstdint>

#include "com232/codec.h"


void CopyPPtoRAW36();
void CopyPPtoRAW18();
void ClearMeasuredValues();
// The values as the last frame left them, with the set point it carried.
qx::wire::MeasuredValues CurrentMeasuredValues();

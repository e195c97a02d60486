// Identifying the connected variant: the hardware information (command 10)
// and what it does to the panels - the calibration panel's description,
// the operation-mode switch, the hardware ring, the target switch, the IN0
// items, the display precision and the firmware-dependent controls.
#pragma once

#include <cstdint>

// Command 10 and its effects: 1 when read and applied, 0 on time-out or a
// reply of another type (nothing applied).
std::int32_t GetHARDWAREInfo();

// The recorder panel's elapsed-time displays (days, hours, minutes,
// seconds), shared by the duration estimate and the running recording.
#pragma once

#include <cstdint>

// Shows a count of seconds as days, hours, minutes and seconds in the four
// elapsed-time displays.
void CalcRecTime(std::int32_t seconds);

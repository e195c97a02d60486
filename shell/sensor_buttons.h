// The buttons that send commands to the sensor, dimmed or enabled together
// (no sensor, a refused sensor, or a link that works).
#pragma once

#include <cstdint>

// flag above 1 counts as 1: dims (1) or enables (0) RUN, VIDEO, SEND, GET,
// RESET and TEACH together.
void DimmButtons(std::uint16_t flag);

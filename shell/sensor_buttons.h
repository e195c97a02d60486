// The buttons that send commands to the sensor, dimmed or enabled together
// (no sensor, a refused sensor, or a link that works).
#pragma once

#include <cstdint>

// flag above 1 counts as 1: dims (1) or enables (0) RUN, VIDEO, SEND, GET,
// RESET and TEACH together.
void DimmButtons(std::uint16_t flag);

// While the link is set up at start-up, with the window already on screen:
// HoldSensorButtons dims the buttons, and they stay dimmed until
// ReleaseSensorButtons, so nothing can be sent in the middle of the
// handshake.  What the set-up decides meanwhile (DimmButtons) takes effect
// at the release; a set-up that decided nothing (the port did not open, the
// identification was unreadable) gets back the buttons as they were.
void HoldSensorButtons();
void ReleaseSensorButtons();

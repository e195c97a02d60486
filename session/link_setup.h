// Connecting: open the COM port, quiet the sensor, check the echo, read the
// identification text, refuse other series and unsupported firmware, then
// load the sensor's description, both parameter sets and its stored
// threshold curve into the panels.
#pragma once

#include <cstdint>

// Opens the port with the fixed line settings and installs the receive
// callback; the platform's result (0 or a negative code).
std::int32_t InitRS232(std::int32_t port, std::int32_t baudCode);
// The handshake; the echo check's result, or the hardware read's once it ran.
std::int32_t InitRS232DataExchange(std::int32_t port);

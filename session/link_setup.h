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

// How the last handshake ended, step by step.
enum class LinkOutcome {
  NotTried,          // no handshake since start-up
  NoEcho,            // no answer to the echo check within the time-out
  BadEcho,           // an answer, but not the echo of a sensor
  NoIdentification,  // the identification text came short
  OtherSeries,       // another sensor series (or a text not recognised)
  NoHardwareInfo,    // the hardware information did not come
  OldFirmware,       // firmware below 3.10
  NewFirmware,       // firmware above 3.16
  Connected,         // identified and both parameter sets read
};
LinkOutcome LastLinkOutcome();
// True while a handshake runs (its waits let other callbacks run).
bool LinkSetupRunning();

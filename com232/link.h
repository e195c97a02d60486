// The link to the sensor: which COM port at which baud rate, what the sensor
// said it is, and whether the line's device has gone.  The exchanges of the
// handshake are in handshake.h; opening the port and the handshake as a
// whole, with what they do to the panels, belong to the session above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>


// Length of the identification text the sensor sends for command 7.
constexpr std::size_t kVersionTextLength = 72;

// Baud rate of a code: 0 9600, 1 19200, 2 38400, 3 57600, 4 115200, other 19200.
long BaudRateFromCode(int code);
// Text of a negative result of opening a port (or of a line that failed).
const char* ComErrorText(int result);
// True when the open line has failed: its device went away (unplugged, the
// far end closed) or gives I/O errors.  The waits of the exchanges end at
// once then, instead of at their time-out.
bool ConnectionLost();
// "COM1 (/dev/ttyUSB0)": the line's port and its device.
std::string LinePortText();
// "Connection lost on COM1 (/dev/ttyUSB0)": the port and its device.
std::string ConnectionLostText();
// Says so in both status fields and dims the sensor-command buttons: they
// come back with the next connection that succeeds (TRY TO CONNECT).
void ReportConnectionLost();

// The line the program actually talks on: which COM port is open, at which
// baud-rate code.  The link variables (rs232port, rs232baudrate) name the
// line the program means; the connection panel uses this to bring the two
// together again when the operator keeps or drops new settings.
#pragma once

#include <cstdint>

// Opens the port at the baud rate of the code with the fixed line settings
// and readies it for frames: I/O time-out, queues flushed, no hardware
// handshake, receive callback installed.  The platform's result (0 or a
// negative code); nothing is shown.
// Who follows every line opened from now on (the reconnect banner, which
// sets itself here at start-up); null: nobody.
using LineWatcher = void (*)(std::int32_t port);
void SetLineWatcher(LineWatcher watch);
std::int32_t OpenLine(std::int32_t port, std::int32_t baudCode);
// Closes the open line, if any.
void CloseLine();
// True when the open line is this port at this baud-rate code, on the device
// the port names now (the operator may have chosen another).
bool LineIs(std::int32_t port, std::int32_t baudCode);

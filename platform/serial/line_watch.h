// Watching a COM port's line for the loss of its device and for the device
// coming back (InstallComLineCallback of rs232.h).  rs232.cpp tells it what
// each event pass saw and when ports open and close; it calls the
// application's line callback from event processing.
#pragma once

namespace qx::com {

// The line error of the open port in this pass (0 while it works).  Called
// from the port's event source, where the callback may run.
void noteLineError(int port, int error);
// The port was opened: a wait for its device ends.
void noteOpened(int port);
// The port is being closed; `error` is its line's last error.
void noteClosed(int port, int error);
// True when the device COM port `port` opens is there: its device file
// exists, or its in-process device can be opened.
bool devicePresent(int port);

}  // namespace qx::com

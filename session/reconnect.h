// Reconnecting after the serial device went away (a USB adapter pulled).
// The serial layer tells when the line is lost and when the device is
// there again under the same name (InstallComLineCallback); a banner over
// the graphs says which port and device were lost and, once the device is
// back, offers RECONNECT, or reconnects at once when its "by itself" box is
// ticked and nothing else runs.  A running RUN, VIDEO or recording has
// ended by then on its own (a recording keeps every line it wrote).
// Reconnecting opens the port again and runs the handshake, as TRY TO
// CONNECT does.
#pragma once

#include <cstdint>


// Start-up: nothing lost, the banner hidden.
void InitReconnect();
// Follows the line of `port` from now on (called whenever a line is opened).
void WatchLine(std::int32_t port);
// True while the line is lost and not yet reconnected.
bool LineLostNow();
// Told after every control event: a device that came back while a loop or
// another operation ran is reconnected by itself once that has ended.
void ReconnectAfterEvent(int panel, int control, int event);

int CC_BTNReconnect(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBOXReconnectAuto(int panel, int control, int event, void* data, int e1, int e2);

// Start-up, the main loop and shut-down; the main panel's callback, the four
// panel toggles, and the dimming of the sensor-command buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string>


// The program: start-up, event loop, shut-down.  0 after a normal end, -1
// when a panel cannot be loaded.
int WinMain();
// Start-up: panels and state; then the window is shown (sensor buttons,
// CONNECT and STOP dimmed, "Connecting ...") and only then the port opened
// and the handshake run, with the window live; then the controls are
// brought into their consistent state.  Returns when the link is set up.
int AppStart();
// Start-up for the command line: the panels loaded but never shown and the
// state given its start values; no port opened.  0, or -1 when a panel
// cannot be loaded.
int AppStartHeadless();
// Shut-down: close the port and discard the panels.
void AppFinish();

void InitVars();

int CC_PANEL(int panel, int event, void* data, int e1, int e2);
int CC_TOGGBTN_Para1(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGBTN_Para2(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGBTN_Recorder(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGBTN_Calib(int panel, int control, int event, void* data, int e1, int e2);

// The STATION panel's place in the window.  It is loaded, hidden, with the
// other panels at start-up, so that every panel of the file is in the
// window whatever runs it (operator scripts, screen readers, the checks of
// every field).  The window's station (station_window/, which sits above
// app/ and runs the axes as processes) takes it over when the event loop
// starts; without it the panel stays hidden.
#pragma once

// Loads the panel over the main panel; false when the file lacks it.
bool LoadStationSlot(int mainPanel, const char* file);
void DiscardStationSlot();
// Its handle, 0 when not loaded.
int StationSlot();

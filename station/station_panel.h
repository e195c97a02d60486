// The station on the compare panel: SAVE STATION, CHECK STATION and
// RESTORE STATION, and the check on connect when the settings name the
// station's profile (session/station_settings.h).  A sensor that differs
// from the profile is shown with its differences and RESTORE STATION is
// offered at once; a profile of another firmware or family is said plainly
// and needs a second confirmation.
#pragma once

// The check after a connect, when the station has a profile.  Quiet when
// there is none.
void CheckStationOnConnect();
// Told after every control event: a connect made on the connection panel
// or the lost-line panel is checked.
void StationAfterEvent(int panel, int control, int event);

int CC_BTNSaveStation(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNCheckStation(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNRestoreStation(int panel, int control, int event, void* data, int e1, int e2);

// Publishing from the window: the PUBLISH toggle on the main panel starts
// and stops the station's publisher (a spool, the broker connection on its
// own thread, and the sink on the acquisition), and the small state display
// in the header shows the broker's state, the backlog and the last
// acknowledged seq, refreshed twice a second while publishing.  The
// settings are the [MQTT] section of the settings file (settings.cpp);
// the window has no dialog for them.
#pragma once

#include "session/mqtt_station.h"

// At start-up with a window: publishing resumes when it was on at the last
// close.
void RestorePublishing();
// Ends publishing cleanly ("offline", the spool kept); at shut-down.
void StopPublishing();
bool Publishing();
// After every control event: an answered GET or SEND is published.
void PublishingAfterEvent(int panel, int control, int event);

int CC_TOGGBTNPublish(int panel, int control, int event, void* data, int e1, int e2);

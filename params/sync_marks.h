// Marks of unsent edits: every parameter control whose value differs from
// what the sensor held at the last exchange of its set (GET or SEND, RAM or
// EEPROM) carries an orange frame, and its tooltip and accessible
// description say "changed, not sent".  A successful GET or SEND of a set
// clears the marks of that set's controls; parameter files do not count as
// the sensor, so values read from a file stay marked until they are sent.
//
// The panels are read with ReadPanelValues into a scratch copy, so the
// record itself is never touched here.
#pragma once

#include <cstdint>

#include "com232/parameter.h"

constexpr const char* kUnsentMarkText = "changed, not sent";

// Start-up: nothing known of the sensor's sets yet.
void InitSyncMarks();
// Follows the operator's edits: told after every control event (the
// application's control-event observer).
void SyncMarksAfterEvent(int panel, int control, int event);
// Compares every parameter control with the sets as last exchanged and
// marks or unmarks it.
void RefreshSyncMarks();

// A set arrived from the sensor (PushGET): it counts once the panels show it.
void NoteSetRead(std::uint16_t set);
// The panels were filled after a GET from the sensor: the sets read since
// the last ForgetSetsRead are what the sensor holds, as the panels show them.
void NoteSetsShown();
// A new GET or SEND begins: sets read before it no longer count as shown.
void ForgetSetsRead();
// A set of `record` was written to the sensor (PushSEND answered).
void NoteSetSent(std::uint16_t set, const ParameterRecord& record);
// What the program knew the sensor held of a set before its last SEND;
// false when it knew nothing of it.
bool SetBeforeLastSend(std::uint16_t set, ParameterRecord* held);
// The sensor's RAM took a new calibration, now shown in the calibration
// panel's slope and offset fields.
void NoteSensorCalibration();
// Another sensor may be on the line now: nothing is known of its sets (no
// marks) until they are read.
void ForgetSensorSets();

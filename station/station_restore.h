// RESTORE STATION: puts a station profile into the connected sensor with
// the program's existing exchanges - SEND EEPROM for each parameter set that
// differs, the calibration SAVE (command 12) for the calibration, SAVE V-THD
// into EEPROM for the threshold - reads each part back and confirms it.
// Only the differing parts are written; a sensor that falls silent stops
// the restore, and the report says which parts were written and which not.
// One audit line records the whole restore.
#pragma once

#include <string>
#include <vector>

#include "station/station_profile.h"
#include "station/station_sensor.h"

enum class PartOutcome {
  Confirmed,   // written and read back equal
  Relearned,   // threshold: the sensor learned it anew from the light it sees
  Mismatch,    // written, but read back different
  Failed,      // the sensor did not answer
  NotTried,    // not reached: an earlier part failed
  LeftOut,     // the operator chose not to write it
};

struct PartReport {
  StationPart part;
  PartOutcome outcome;
  std::string detail;
};

struct RestoreReport {
  bool refused = false;      // another sensor without the confirmation: nothing written
  std::string refusal;
  std::vector<PartReport> parts;  // the parts that differed, in the order written
  bool Complete() const;     // every part confirmed or relearned
  bool SensorSilent() const;
  // One line per part: "PARA0: written and read back equal".
  std::string Text() const;
};

struct RestoreChoices {
  bool otherSensorConfirmed = false;  // the second confirmation
  bool writeTable = false;            // the table download, when offered
  bool writeThreshold = true;         // SAVE V-THD needs the light path clear
};

// True when the profile holds a table and the sensor's is not known to be
// the same; the window and the command line offer its download only then.
bool TableOffered(const StationProfile& profile, const SensorSetup& sensor);

// Writes the parts of `profile` that differ from `before` (what the sensor
// held, read just now) and reads them back.
RestoreReport RestoreStation(const StationProfile& profile, const SensorSetup& before, const RestoreChoices& choices);

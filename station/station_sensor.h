// What the connected sensor holds of a station's set-up, read with the
// program's own exchanges (GET from EEPROM for both sets, the block reads of
// the stored threshold), and how it compares with a station profile: field
// by field, as the compare panel does, with the calibration and the
// threshold as parts of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "com232/parameter.h"
#include "station/station_profile.h"

struct SensorSetup {
  ParameterRecord eeprom{};
  std::array<std::uint16_t, 256> threshold{};
  // The linearisation table, known only when this program downloaded it to
  // this sensor (it is not read back); empty otherwise.
  std::vector<std::uint16_t> table;
};

// Reads both EEPROM sets and the EEPROM threshold.  False, with what did
// not arrive in *failure, when the sensor did not answer.
bool ReadSensorSetup(SensorSetup* setup, std::string* failure);
// The profile of the connected sensor as it is now (identity from the
// link's handshake, the date, this program's version).
StationProfile ProfileOfSensor(const SensorSetup& setup, const std::string& programVersion);

// The parts RESTORE STATION writes, each by its own exchange.
enum class StationPart { Para0, Para1, Calibration, Threshold, Table };
const char* PartName(StationPart part);  // "PARA0", ..., "linearisation table"

struct StationDifference {
  StationPart part;
  std::string field;    // "Teach-Value", "threshold"
  std::string sensor;   // the sensor's value as a text
  std::string profile;  // the profile's
};

// Every difference between the sensor and the profile, in file order; the
// linearisation table only when both checksums are known.  The threshold
// differs when a point lies further than ThresholdTolerance() from the
// profile's: the sensor learns it from the light it sees, so a threshold
// learned again at the same station comes back close, not word-for-word.
std::vector<StationDifference> CompareStation(const StationProfile& profile, const SensorSetup& sensor);
// 2 % of the video signal's full scale (ADCMAX), at least 2.
int ThresholdTolerance();
bool PartDiffers(const std::vector<StationDifference>& differences, StationPart part);

// Empty when the connected sensor is of the profile's firmware, family and
// CCD type; otherwise the plain sentence that says what differs.
std::string OtherSensorText(const StationProfile& profile);

// Reading the sensor's set-up and comparing it with a profile.
#include "station/station_sensor.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "audit/sensor_writes.h"
#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "params/para_compare.h"
#include "com232/parameter_fields.h"
#include "params/transfer.h"
#include "platform/clock.h"

namespace {

constexpr double kSetPause = 0.1;
constexpr std::uint16_t kEepromThreshold = 2;  // block source of the EEPROM threshold

// Wide (32-bit) fields are the calibration words, and CompareStation files their differences under
// Calibration.
bool IsCalibration(const ParaField& f) { return f.wide != nullptr; }

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

std::string Trimmed(const std::string& text) {
  // Only the end is trimmed, of spaces, NULs, CR and LF. The four-character string keeps the NUL,
  // where a plain literal would end.
  const std::size_t end = text.find_last_not_of(std::string(" \0\r\n", 4));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

const char* PartName(StationPart part) {
  switch (part) {
    case StationPart::Para0: return "PARA0";
    case StationPart::Para1: return "PARA1";
    case StationPart::Calibration: return "calibration";
    case StationPart::Threshold: return "threshold";
    case StationPart::Table: return "linearisation table";
  }
  return "?";
}

bool ReadSensorSetup(SensorSetup* setup, std::string* failure) {
  // The record is seeded from the sensor record and both sets are read over it, PARA1 after a
  // pause. A failed set stops the read and names what failed.
  setup->eeprom = Sensor().parameter;
  for (std::uint16_t set : {0, 1}) {
    if (set == 1) Delay(kSetPause);
    if (!PullSensorSet(EEPROM, set, setup->eeprom)) {
      *failure = "PARA" + std::to_string(set) + " from the EEPROM";
      return false;
    }
  }
  Delay(kSetPause);
  // The sensor's EEPROM threshold array is put back when the read fails, so a failed read leaves
  // it as before; on success it keeps the values read.
  const VideoArray keep = Sensor().thdArrayEE;
  if (ReadData64Blocks(kEepromThreshold) != 1) {
    Sensor().thdArrayEE = keep;
    *failure = "the threshold from the EEPROM";
    return false;
  }
  setup->threshold = Sensor().thdArrayEE;
  const qx::audit::TableDownload* table = qx::audit::TableOfConnectedSensor();
  // Without a recorded table download the table is empty, which the comparison and restore treat
  // as unknown.
  setup->table = table ? table->words : std::vector<std::uint16_t>{};
  return true;
}

StationProfile ProfileOfSensor(const SensorSetup& setup, const std::string& programVersion) {
  StationProfile p;
  p.programVersion = programVersion;
  p.date = Now();
  // The identity comes from the sensor context rather than the setup, so it must be the sensor the
  // setup was read from.
  p.identification = Trimmed(Sensor().szVersion);
  p.firmware = Sensor().softversion;
  p.ccdType = Sensor().ccdtype;
  p.hardwareType = Sensor().hwtype;
  p.family = Sensor().HWTYPE;
  p.sets = setup.eeprom;
  p.threshold = setup.threshold;
  // Without a table the checksum stays "unknown", and CompareStation then never compares tables.
  if (!setup.table.empty()) {
    p.table = setup.table;
    p.tableChecksum = TableChecksum(setup.table);
  }
  return p;
}

std::vector<StationDifference> CompareStation(const StationProfile& profile, const SensorSetup& sensor) {
  ParaPlace fromSensor, fromProfile;
  fromSensor.present = fromProfile.present = true;
  fromSensor.record = sensor.eeprom;
  fromProfile.record = profile.sets;
  std::vector<StationDifference> out;
  for (std::size_t i : DifferingFields({&fromSensor, &fromProfile})) {
    const ParaField& f = ParaFields()[i];
    // Wide fields go under Calibration whichever set holds them, and the rest go under their set.
    const StationPart part = IsCalibration(f) ? StationPart::Calibration
                             : f.set == 0     ? StationPart::Para0
                                              : StationPart::Para1;
    out.push_back({part, f.key, PlaceText(fromSensor, i), PlaceText(fromProfile, i)});
  }
  std::size_t points = 0;
  int largest = 0;
  for (std::size_t i = 0; i < profile.threshold.size(); ++i) {
    const int d = std::abs(static_cast<int>(sensor.threshold[i]) - static_cast<int>(profile.threshold[i]));
    // Points within tolerance are ignored. The largest difference is tracked even within it, but
    // no difference is added unless some point exceeds the tolerance.
    if (d > ThresholdTolerance()) ++points;
    largest = std::max(largest, d);
  }
  if (points > 0)
    out.push_back({StationPart::Threshold, "curve",
                   std::to_string(points) + " of 256 points differ by more than " +
                       std::to_string(ThresholdTolerance()) + " (largest by " + std::to_string(largest) + ")",
                   "as saved"});
  // Tables are compared only when both the sensor's table and the profile's checksum are known.
  if (!sensor.table.empty() && profile.tableChecksum != "unknown" && TableChecksum(sensor.table) != profile.tableChecksum)
    out.push_back({StationPart::Table, "checksum", TableChecksum(sensor.table), profile.tableChecksum});
  return out;
}

// The tolerance is 2% of ADCMAX, at least 2: ADCMAX 4095 gives 8190 / 100 = 81, while ADCMAX 50
// gives 1 and so 2.
int ThresholdTolerance() { return std::max(2, Sensor().ADCMAX * 2 / 100); }

bool PartDiffers(const std::vector<StationDifference>& differences, StationPart part) {
  for (const auto& d : differences)
    if (d.part == part) return true;
  return false;
}

std::string OtherSensorText(const StationProfile& p) {
  // Hardware type is not part of this check; firmware, family and CCD type must all match for an
  // empty text.
  if (p.firmware == Sensor().softversion && p.family == Sensor().HWTYPE && p.ccdType == Sensor().ccdtype) return {};
  auto describe = [](std::uint16_t firmware, std::uint16_t family, std::uint16_t ccd) {
    return "firmware " + FirmwareText(firmware) + ", family " + std::to_string(family) + ", CCD type " +
           std::to_string(ccd);
  };
  return "The profile was saved from another sensor (" + describe(p.firmware, p.family, p.ccdType) +
         ") than the one connected (" + describe(Sensor().softversion, Sensor().HWTYPE, Sensor().ccdtype) + ").";
}

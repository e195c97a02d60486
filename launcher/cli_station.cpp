// station save, check and restore; --verify-audit.
#include "launcher/cli_station.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "audit/audit_trail.h"
#include "launcher/cli_link.h"
#include "station/station_profile.h"
#include "station/station_restore.h"
#include "station/station_sensor.h"

namespace qx::cli {
namespace {

// The sensor setup is filled in through the pointer; on a failed read the failure text names the
// part that did not answer, and the caller gets kSilentSensor.
int ReadSensor(SensorSetup* setup) {
  std::string failure;
  if (ReadSensorSetup(setup, &failure)) return kOk;
  Say("the sensor on " + DeviceName() + " did not answer the read of " + failure);
  return kSilentSensor;
}

// The existence test and the sensor read both come before any writing, so an existing profile
// without --force, or a silent sensor, leaves the file untouched.
int Save(const Options& o) {
  struct stat st {};
  // stat succeeding is taken as the file existing, whatever kind of file it is.
  if (::stat(o.file.c_str(), &st) == 0 && !o.force) {
    Say(o.file + " exists; add --force to replace it");
    return kCannotWrite;
  }
  SensorSetup setup;
  if (const int code = ReadSensor(&setup)) return code;
  if (WriteProfileFile(o.file, ProfileOfSensor(setup, QX_VERSION)) < 0) {
    Say("cannot write " + o.file);
    return kCannotWrite;
  }
  return kOk;
}

// The profile is copied out only when the reading is ok, so on kBadProfile the caller's profile
// keeps whatever it held before.
int LoadProfile(const Options& o, StationProfile* profile) {
  const ProfileReading reading = ReadProfileFile(o.file);
  if (!reading.ok) {
    Say("the station profile " + o.file + " is refused: " + reading.reason);
    return kBadProfile;
  }
  *profile = reading.profile;
  return kOk;
}

// Returns kOk only when the sensor matches the profile field for field and OtherSensorText is
// empty; every difference is printed first, then kDiffers is returned.
int Check(const Options& o) {
  StationProfile profile;
  if (const int code = LoadProfile(o, &profile)) return code;
  SensorSetup setup;
  if (const int code = ReadSensor(&setup)) return code;
  const std::string other = OtherSensorText(profile);
  if (!other.empty()) std::printf("sensor: %s\n", other.c_str());
  const auto differences = CompareStation(profile, setup);
  for (const auto& d : differences)
    std::printf("%s %s: sensor %s, profile %s\n", PartName(d.part), d.field.c_str(), d.sensor.c_str(),
                d.profile.c_str());
  // Even with no field differences, a non-empty other-sensor text is enough to return kDiffers.
  if (differences.empty() && other.empty()) {
    std::printf("as the station profile\n");
    return kOk;
  }
  return kDiffers;
}

// --table is only a request: when TableOffered says no, the reason is shown and the restore goes
// on anyway.
int Restore(const Options& o) {
  StationProfile profile;
  if (const int code = LoadProfile(o, &profile)) return code;
  SensorSetup setup;
  if (const int code = ReadSensor(&setup)) return code;
  if (o.table && !TableOffered(profile, setup))
    Say(profile.table.empty() ? "the profile holds no linearisation table; --table is ignored"
                              : "the sensor has the profile's linearisation table; --table is ignored");
  RestoreChoices choices;
  choices.otherSensorConfirmed = o.confirmOtherSensor;
  choices.writeTable = o.table;
  // The report's text is printed before the exit code is chosen, so partial progress is shown even
  // when the restore is refused or stopped.
  const RestoreReport report = RestoreStation(profile, setup, choices);
  std::fputs(report.Text().c_str(), stdout);
  // The order of the tests sets the exit code: a refusal (kOtherSensor) first, then a sensor gone
  // silent (kSilentSensor), then any step left unconfirmed (kNotConfirmed).
  if (report.refused) {
    Say("add --confirm-other-sensor to restore it all the same");
    return kOtherSensor;
  }
  if (report.SensorSilent()) {
    Say("the sensor on " + DeviceName() + " stopped answering during the restore");
    return kSilentSensor;
  }
  return report.Complete() ? kOk : kNotConfirmed;
}

}  // namespace

// Save is passed through unchecked because it creates the profile; check and restore load it once
// here, only to refuse a bad file, and then discard the result.
int CheckStationProfile(const Options& o) {
  if (o.station == StationAction::Save) return kOk;
  StationProfile ignored;
  return LoadProfile(o, &ignored);
}

int Station(const Options& o) {
  switch (o.station) {
    case StationAction::Save: return Save(o);
    case StationAction::Check: return Check(o);
    case StationAction::Restore: return Restore(o);
  }
  // Reached only when o.station holds a value outside the three cases.
  return kUsage;
}

bool WantsVerifyAudit(int argc, char** argv) {
  // Only argv[1] is examined. The 15 is the length of "--verify-audit=", so that form matches as
  // well as the bare flag.
  return argc >= 2 && (std::strcmp(argv[1], "--verify-audit") == 0 || std::strncmp(argv[1], "--verify-audit=", 15) == 0);
}

int VerifyAudit(const std::string& path) {
  const qx::audit::Verdict v = qx::audit::VerifyFile(path);
  if (v.intact) {
    std::printf("intact: %zu lines\n", v.lines);
    return 0;
  }
  // A failed verdict with no broken line means the file could not be read at all; this case alone
  // goes to standard error with exit code 2.
  if (v.brokenLine == 0) {
    std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", v.reason.c_str());
    return 2;
  }
  std::printf("broken at line %zu: %s\n", v.brokenLine, v.reason.c_str());
  return 1;
}

}  // namespace qx::cli

// The STATION section of the settings file.
#include "session/station_settings.h"

#include "audit/audit_trail.h"

void StationSettings::setAuditLogPath(const std::string& path) {
  auditLogPath_ = path;
  // Changing the path also redirects the station's audit trail.
  qx::audit::StationAuditTrail().SetPath(path);
}

void StationSettings::Read(IniText ini) {
  std::string value;
  // A key replaces the held path only when Ini_GetString returns a positive count. Otherwise the
  // earlier path stays.
  if (Ini_GetString(ini, kStationSection, "Profile", &value) > 0) profilePath_ = value;
  // Cleared so the profile value cannot carry into the audit-log read.
  value.clear();
  if (Ini_GetString(ini, kStationSection, "Audit-Log", &value) > 0) setAuditLogPath(value);
}

void StationSettings::Write(IniText ini) const {
  // Empty paths are not written, so on the next read their keys are absent and the defaults hold.
  if (!profilePath_.empty()) Ini_PutString(ini, kStationSection, "Profile", profilePath_.c_str());
  if (!auditLogPath_.empty()) Ini_PutString(ini, kStationSection, "Audit-Log", auditLogPath_.c_str());
}

StationSettings& TheStationSettings() {
  static StationSettings settings;
  return settings;
}

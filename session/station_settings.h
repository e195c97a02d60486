// The station's own settings in the settings file, section "STATION":
//
//   [STATION]
//   Profile = /srv/line3/station-profile.ini   (checked on every connect)
//   Audit-Log = /srv/shared/qx-audit.log       (default: beside this file)
//
// Absent keys keep the defaults: no profile, the audit log beside the
// settings file.
#pragma once

#include <string>

#include "platform/ini.h"

constexpr const char* kStationSection = "STATION";

class StationSettings {
 public:
  const std::string& profilePath() const { return profilePath_; }
  void setProfilePath(const std::string& path) { profilePath_ = path; }
  const std::string& auditLogPath() const { return auditLogPath_; }
  // Also points the audit trail at it ("" back to the default).
  void setAuditLogPath(const std::string& path);

  // Takes the section's keys; writes them (only those set).
  void Read(IniText ini);
  void Write(IniText ini) const;

 private:
  std::string profilePath_;
  std::string auditLogPath_;
};

// The program's one set of station settings.
StationSettings& TheStationSettings();

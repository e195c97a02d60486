// The station's audit trail: every write to a sensor (SEND, TEACH,
// calibration SAVE, SAVE V-THD, X-FLASH download, baud-rate change,
// RESTORE STATION) appends exactly one line to the audit log, made by the
// operation itself once it has ended:
//
//   AuditSensorWrite("SEND EEPROM", changes, "done");
//
// The line says when, who (the operating-system user), on which computer,
// port and sensor, what was written (fields old -> new) and the outcome;
// audit_line.h has its format and the hash chain.  The log lies beside the
// settings file unless the settings (or --audit-log) name another file, a
// shared folder's for instance; appends are locked, so several stations may
// share one log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audit/audit_line.h"

namespace qx::audit {

// The default name of the log in the settings directory.
constexpr const char* kDefaultLogName = "QX-Vizoz-audit.log";

class AuditTrail {
 public:
  // The log file: the one set, or the default in the settings directory.
  std::string Path() const;
  // "" goes back to the default.
  void SetPath(const std::string& path) { path_ = path; }
  // Appends the entry; false (with the reason in lastError()) when the log
  // could not be written.
  bool Append(const Entry& entry);
  const std::string& lastError() const { return lastError_; }

 private:
  std::string path_;
  std::string lastError_;
};

// The program's one audit trail.
AuditTrail& StationAuditTrail();

// Checks a log file; a file that cannot be read is broken at line 0.
Verdict VerifyFile(const std::string& path);

// "done", or "failed: <status text>".
std::string Outcome(bool ok, const std::string& status);
// A 32-bit calibration word pair as the lines name it.
std::string WordText(std::uint32_t word);

// The connected sensor and its port as the lines name them.
std::string SensorIdentity();
std::string PortName();

}  // namespace qx::audit

// One line for one write to the connected sensor, now, by this user on this
// computer and port.  False when the log could not be written: the write
// itself has happened, and a message says it is not recorded.
bool AuditSensorWrite(const std::string& write, const std::vector<qx::audit::Change>& changes,
                      const std::string& outcome);

// The audit log file and the lines of sensor writes.
#include "audit/audit_trail.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/locked_append.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/who.h"
#include "shell/project_dir.h"

namespace qx::audit {
namespace {

// The current UTC time to the second, e.g. 2026-12-14T16:40:05Z.
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The identification text without the padding the sensor sends.
std::string Trimmed(const std::string& text) {
  // The length-4 constructor keeps the null character in the set, which a plain literal would end
  // at; trailing spaces, nulls, CR and LF are cut, and a text of padding alone becomes empty.
  const std::size_t end = text.find_last_not_of(std::string(" \0\r\n", 4));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

std::string AuditTrail::Path() const {
  // An empty path means the default file in the settings directory.
  return path_.empty() ? InSettingsDir(kDefaultLogName) : path_;
}

bool AuditTrail::Append(const Entry& entry) {
  const std::string path = Path();
  // The line is built inside the locked append from the last line the callback receives, so the
  // chain link is read under the same lock that writes the line.
  const int result = qx::files::AppendLineLocked(
      path, [&](const std::string& last) { return FormatLine(entry, HashToChain(last)); });
  // lastError_ is cleared on success, so it describes only the latest Append.
  lastError_ = result == 0 ? std::string() : "cannot write the audit log " + path;
  return result == 0;
}

AuditTrail& StationAuditTrail() {
  // A function-local static: one trail for the whole program, created on first use.
  static AuditTrail trail;
  return trail;
}

Verdict VerifyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file gives intact false with lines and brokenLine left at 0.
  if (!in) {
    Verdict v;
    v.intact = false;
    v.reason = "cannot read " + path;
    return v;
  }
  std::ostringstream text;
  // The file is read whole in binary, so CR bytes and the final newline reach VerifyText
  // unchanged.
  text << in.rdbuf();
  return VerifyText(text.str());
}

std::string Outcome(bool ok, const std::string& status) { return ok ? "done" : "failed: " + status; }

std::string WordText(std::uint32_t word) { return std::to_string(word); }

std::string SensorIdentity() {
  const std::string id = Trimmed(Sensor().szVersion);
  // softversion is split into major and two minor digits: 316 gives firmware 3.16, 305 gives 3.05.
  return (id.empty() ? std::string("unidentified") : id) + "; firmware " + std::to_string(Sensor().softversion / 100) +
         "." + std::to_string(Sensor().softversion % 100 / 10) + std::to_string(Sensor().softversion % 10) + "; ccd " +
         std::to_string(Sensor().ccdtype) + "; hw " + std::to_string(Sensor().hwtype);
}

std::string PortName() {
  const std::string device = GetComDeviceName(Sensor().rs232port);
  const std::string com = "COM" + std::to_string(Sensor().rs232port);
  // Port 1 with device /dev/ttyUSB0 gives "COM1 (/dev/ttyUSB0)"; with no device name just "COM1".
  return device.empty() ? com : com + " (" + device + ")";
}

}  // namespace qx::audit

bool AuditSensorWrite(const std::string& write, const std::vector<qx::audit::Change>& changes,
                      const std::string& outcome) {
  using namespace qx::audit;
  Entry entry;
  entry.time = UtcNow();
  entry.who = qx::who::OperatorName();
  entry.host = qx::who::HostName();
  entry.port = PortName();
  entry.sensor = SensorIdentity();
  entry.write = write;
  entry.changes = changes;
  entry.outcome = outcome;
  // On failure the popup shows the trail's last error and the write's name.
  if (StationAuditTrail().Append(entry)) return true;
  // A write that leaves no trace must not pass unnoticed.
  const std::string message = StationAuditTrail().lastError() + ".\n\nThis write to the sensor (" + write +
                              ") is not recorded in the audit trail.";
  MessagePopup("Audit log", message.c_str());
  return false;
}

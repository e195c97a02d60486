// Audit lines of SAVE V-THD, calibration SAVE, X-FLASH and baud-rate change.
#include "audit/sensor_writes.h"

#include "audit/audit_trail.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/digest.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

// The target code that means EEPROM; any other value is logged as RAM.
constexpr std::uint16_t kIntoEeprom = 2;

// One record for the program, replaced by each NoteTableInSensor.
qx::audit::TableDownload& LastDownload() {
  static qx::audit::TableDownload last;
  return last;
}

// Each word goes in low byte first, so 0x1234 adds 0x34 then 0x12 and the digest covers the table
// as little-endian bytes.
std::string WordsDigest(const std::vector<std::uint16_t>& words) {
  std::string bytes;
  for (const std::uint16_t w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  }
  return qx::digest::Sha256Hex(bytes);
}

}  // namespace

void AuditThresholdSave(std::uint16_t percent, std::uint16_t target) {
  // Success is read from the exact status text the exchange left; any other text is logged as
  // failed with that text.
  const bool ok = Session().szStatus == "Auto video-threshold saved in EEPROM!";
  AuditSensorWrite("SAVE V-THD",
                   {{target == kIntoEeprom ? "threshold (EEPROM)" : "threshold (RAM)", "?",
                     "learned at " + std::to_string(percent) + " %"}},
                   qx::audit::Outcome(ok, Session().szStatus));
}

void AuditCalibrationSave(bool saved) {
  // The old values are not known, so each before is "?"; the after values are the record's current
  // um-Slope and um-Offset.
  AuditSensorWrite("CALIBRATION SAVE",
                   {{"PARA1 um-Slope", "?", qx::audit::WordText(Sensor().parameter.um_Slope)},
                    {"PARA1 um-Offset", "?", qx::audit::WordText(Sensor().parameter.um_Offset)}},
                   qx::audit::Outcome(saved, Session().szStatus));
}

void AuditTableDownload(const std::vector<std::uint16_t>& words, const std::string& file, bool clean) {
  // Only a clean download is remembered as the sensor's table; any other is logged but not noted.
  if (clean) qx::audit::NoteTableInSensor(words);
  AuditSensorWrite("X-FLASH DOWNLOAD",
                   {{"linearisation table", "?",
                     file + " (" + std::to_string(words.size()) + " words, SHA-256 " + WordsDigest(words) + ")"}},
                   qx::audit::Outcome(clean, Session().szStatus));
}

void AuditBaudChange(std::uint16_t codeBefore) {
  const bool ok = Session().szStatus == "Baudrate-change OK!";
  // The old rate comes from the code passed in; the new rate is logged only when the status text
  // reports success, otherwise "?".
  AuditSensorWrite("BAUD-RATE CHANGE",
                   {{"RS-232-Baudrate", std::to_string(BaudRateFromCode(codeBefore)),
                     ok ? std::to_string(BaudRateFromCode(Sensor().rs232baudrate)) : "?"}},
                   qx::audit::Outcome(ok, Session().szStatus));
}

namespace qx::audit {

void NoteTableInSensor(const std::vector<std::uint16_t>& words) {
  // Stores the sensor and port as they read now, so TableOfConnectedSensor can compare them later.
  LastDownload() = {SensorIdentity(), PortName(), words};
}

const TableDownload* TableOfConnectedSensor() {
  const TableDownload& last = LastDownload();
  // Null when nothing was noted or the identity or port text differs now; a change in firmware,
  // ccd or hardware number also counts as another sensor.
  if (last.words.empty() || last.sensor != SensorIdentity() || last.port != PortName()) return nullptr;
  return &last;
}

}  // namespace qx::audit

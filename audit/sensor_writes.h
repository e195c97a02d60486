// The audit lines of the writes that need no parameter table: SAVE V-THD,
// the calibration SAVE, the X-FLASH download and the baud-rate change.
// Each write path calls its function once, when its operation has ended.
// The table downloaded last is kept with the sensor it went to, so a
// station profile can hold it (and its checksum) for that sensor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// SAVE V-THD with its percentage into RAM (target 1) or EEPROM (2); the
// outcome is the status text the exchange left.
void AuditThresholdSave(std::uint16_t percent, std::uint16_t target);
// The calibration SAVE of the record's um-Slope and um-Offset.
void AuditCalibrationSave(bool saved);
// An X-FLASH download of `words` from `file`; clean when every frame was
// answered.
void AuditTableDownload(const std::vector<std::uint16_t>& words, const std::string& file, bool clean);
// The baud-rate change from the rate of `codeBefore` to rs232baudrate.
void AuditBaudChange(std::uint16_t codeBefore);

namespace qx::audit {

// The table this program last downloaded in full, with the sensor and port.
struct TableDownload {
  std::string sensor;
  std::string port;
  std::vector<std::uint16_t> words;
};
// The last clean download to the sensor now connected on this port; null
// when there was none (or it went to another sensor).
const TableDownload* TableOfConnectedSensor();
// The connected sensor holds `words` now (a download made by RESTORE
// STATION, which logs the whole restore in one line).
void NoteTableInSensor(const std::vector<std::uint16_t>& words);

}  // namespace qx::audit

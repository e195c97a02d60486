// Writing a station profile into the sensor, part by part.
#include "station/station_restore.h"

#include <algorithm>
#include <cstdlib>

#include "audit/audit_trail.h"
#include "audit/sensor_writes.h"
#include "calib/calibration_command.h"
#include "calib/calibration_state.h"
#include "calib/lin_file.h"
#include "calib/xflash.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/threshold_save.h"
#include "com232/parameter_fields.h"
#include "params/transfer.h"
#include "platform/clock.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

constexpr double kPartPause = 0.1;
constexpr std::uint16_t kThresholdIntoEeprom = 2;
constexpr std::uint16_t kEepromThreshold = 2;
constexpr std::uint16_t kFirstPage = 2;
constexpr std::uint16_t kPageWords = 256;
constexpr std::uint16_t kFrameWords = 8;

// True when every field of the given set holds the same value in both records; fields of the other
// set are not compared.
bool SetEqual(std::uint16_t set, const ParameterRecord& a, const ParameterRecord& b) {
  for (const ParaField& f : ParaFields())
    if (f.set == set && FieldValue(f, a) != FieldValue(f, b)) return false;
  return true;
}

// SEND EEPROM of one set of the profile, then GET from EEPROM to confirm.
PartOutcome WriteSet(std::uint16_t set, const StationProfile& profile, std::string* detail) {
  // The profile's set goes into the sensor record before PushSEND, since that record is what SEND
  // works on (see RestoreStation). The other set in it is left as it was.
  CopyParaSet(set, profile.sets, Sensor().parameter);
  PushSEND(EEPROM, set);
  if (!LastTransferOk()) {
    *detail = "the sensor did not answer SEND EEPROM";
    return PartOutcome::Failed;
  }
  Delay(kPartPause);
  // A copy of the sensor record receives the read-back, and SetEqual then compares only this set's
  // fields with the profile.
  ParameterRecord back = Sensor().parameter;
  if (!PullSensorSet(EEPROM, set, back)) {
    *detail = "written; the sensor did not answer the read-back";
    return PartOutcome::Failed;
  }
  if (!SetEqual(set, back, profile.sets)) {
    *detail = "written, but the EEPROM reads back different";
    // This is Mismatch, not Failed: the sensor answered, so the restore goes on with the next
    // part.
    return PartOutcome::Mismatch;
  }
  *detail = "written into the EEPROM and read back equal";
  return PartOutcome::Confirmed;
}

// The calibration SAVE: the profile's slope and offset into the sensor's RAM
// through its calibration mode, so they are in force now (the EEPROM has
// them with PARA1).  Every reply carries the calibration then in force.
PartOutcome WriteCalibration(const StationProfile& profile, std::string* detail) {
  const std::uint32_t slope = profile.sets.um_Slope, offset = profile.sets.um_Offset;
  if (!PushCALIB(kCalibStart)) {
    *detail = "the sensor did not answer the start of its calibration mode";
    return PartOutcome::Failed;
  }
  // pp is cleared so no earlier words remain. Slope and offset go in low word first: slope
  // 0x00012345 gives pp[0] = 0x2345 and pp[1] = 0x0001.
  Sensor().pp.fill(0);
  Sensor().pp[0] = static_cast<std::uint16_t>(slope & 0xFFFF);
  Sensor().pp[1] = static_cast<std::uint16_t>(slope >> 16);
  Sensor().pp[2] = static_cast<std::uint16_t>(offset & 0xFFFF);
  Sensor().pp[3] = static_cast<std::uint16_t>(offset >> 16);
  const bool saved = PushCALIB(kCalibSet) == 1;
  // The calibration is in force only if the reply to the SAVE left the sensor record holding
  // exactly the profile's slope and offset.
  const bool inForce = saved && Sensor().parameter.um_Slope == slope && Sensor().parameter.um_Offset == offset;
  // The stop is sent even when the SAVE got no answer, so the sensor is asked to leave its
  // calibration mode either way.
  const bool stopped = PushCALIB(kCalibStop) == 1;
  if (!saved || !stopped) {
    *detail = saved ? "saved; the sensor did not answer the end of its calibration mode"
                    : "the sensor did not answer the calibration SAVE";
    return PartOutcome::Failed;
  }
  *detail = inForce ? "saved and in force" : "saved, but the sensor reports another calibration in force";
  return inForce ? PartOutcome::Confirmed : PartOutcome::Mismatch;
}

// SAVE V-THD into EEPROM with the profile's percentage: the sensor learns
// the threshold from the light it sees now, so it is confirmed by reading
// it back, and how far it lies from the profile's is said.
PartOutcome WriteThreshold(const StationProfile& profile, std::string* detail) {
  ActivateAutoThdSave(profile.sets.Video_Thd_Auto, kThresholdIntoEeprom);
  // No result is returned here; a timeout is recognised only by the status text left in the
  // session.
  if (Session().szStatus == "Timeout-RS-232...") {
    *detail = "the sensor did not answer SAVE V-THD";
    return PartOutcome::Failed;
  }
  Delay(kPartPause);
  if (ReadData64Blocks(kEepromThreshold) != 1) {
    *detail = "saved; the sensor did not answer the read-back";
    return PartOutcome::Failed;
  }
  std::size_t points = 0;
  // Each point further from the profile's than ThresholdTolerance counts once. With tolerance 81,
  // a point read as 1000 against 900 counts, while 950 against 900 does not.
  for (std::size_t i = 0; i < Sensor().thdArrayEE.size(); ++i)
    points += std::abs(static_cast<int>(Sensor().thdArrayEE[i]) - static_cast<int>(profile.threshold[i])) >
              ThresholdTolerance();
  const std::string learned = "learned anew at " + std::to_string(profile.sets.Video_Thd_Auto) + " %";
  *detail = points == 0 ? learned + ", read back as the profile's"
                        : learned + " from the light seen now, read back; " + std::to_string(points) +
                              " of 256 points differ from the profile's by more than " +
                              std::to_string(ThresholdTolerance());
  // This is Relearned rather than Mismatch because differences follow from the light the sensor
  // sees now, so the part still counts as done for Complete.
  return points == 0 ? PartOutcome::Confirmed : PartOutcome::Relearned;
}

PartOutcome WriteTable(const StationProfile& profile, std::string* detail) {
  // A table of another length is not sent at all; Mismatch lets the restore go on with no write
  // tried.
  if (profile.table.size() != LinTableWords()) {
    *detail = "not written: the profile's table has " + std::to_string(profile.table.size()) +
              " words, this sensor takes " + std::to_string(LinTableWords());
    return PartOutcome::Mismatch;
  }
  std::copy(profile.table.begin(), profile.table.end(), Calib().linArray.begin());
  if (ClearXFLASH() != 1) {
    *detail = "the sensor did not answer the clearing of its X-FLASH";
    return PartOutcome::Failed;
  }
  // Whole pages of 256 words are sent from page 2 on, each in 8-word frames, so 2048 words give
  // pages 2 to 9 with 32 frames each. Any frame without an answer stops the download.
  const auto pages = static_cast<std::uint16_t>(profile.table.size() / kPageWords);
  for (std::uint16_t p = kFirstPage; p < kFirstPage + pages; ++p)
    for (std::uint16_t s = 0; s < kPageWords; s += kFrameWords)
      if (WriteXFLASH(s, p) != 1) {
        *detail = "the sensor did not answer the write of page " + std::to_string(p);
        return PartOutcome::Failed;
      }
  // The table is noted only after every frame was answered.
  qx::audit::NoteTableInSensor(profile.table);
  *detail = "downloaded, every frame answered";
  return PartOutcome::Confirmed;
}

const char* OutcomeWord(PartOutcome o) {
  switch (o) {
    case PartOutcome::Confirmed: return "confirmed";
    case PartOutcome::Relearned: return "relearned";
    case PartOutcome::Mismatch: return "read back different";
    case PartOutcome::Failed: return "failed";
    case PartOutcome::NotTried: return "not written";
    case PartOutcome::LeftOut: return "left out";
  }
  return "?";
}

std::vector<qx::audit::Change> AuditChanges(const std::vector<StationDifference>& differences, bool table,
                                            const std::string& tableChecksum) {
  std::vector<qx::audit::Change> changes;
  for (const auto& d : differences)
    changes.push_back({std::string(PartName(d.part)) + " " + d.field, d.sensor, d.profile});
  if (table) changes.push_back({"linearisation table", "?", "the profile's (SHA-256 " + tableChecksum + ")"});
  return changes;
}

std::string AuditOutcome(const RestoreReport& r) {
  if (r.refused) return "refused: " + r.refusal;
  if (r.parts.empty()) return "nothing to write";
  std::string text = r.Complete()       ? "done"
                     : r.SensorSilent() ? "partly: the sensor fell silent"
                                        : "partly";
  for (const PartReport& p : r.parts) text += std::string("; ") + PartName(p.part) + " " + OutcomeWord(p.outcome);
  return text;
}

}  // namespace

bool RestoreReport::Complete() const {
  if (refused) return false;
  // An empty parts list counts as complete; a LeftOut, Mismatch, Failed or NotTried part does not.
  return std::all_of(parts.begin(), parts.end(), [](const PartReport& p) {
    return p.outcome == PartOutcome::Confirmed || p.outcome == PartOutcome::Relearned;
  });
}

// True when some part got no answer, which also stops the parts after it.
bool RestoreReport::SensorSilent() const {
  return std::any_of(parts.begin(), parts.end(), [](const PartReport& p) { return p.outcome == PartOutcome::Failed; });
}

std::string RestoreReport::Text() const {
  if (refused) return refusal + "\nNothing was written.\n";
  if (parts.empty()) return "The sensor is as the station profile: nothing written.\n";
  std::string text;
  for (const PartReport& p : parts) {
    text += std::string(PartName(p.part)) + ": ";
    text += p.outcome == PartOutcome::NotTried ? std::string("not written (the restore stopped before it)") : p.detail;
    text += "\n";
  }
  return text;
}

bool TableOffered(const StationProfile& profile, const SensorSetup& sensor) {
  // The download is offered when the profile carries a table and the sensor's table is unknown
  // (empty) or hashes differently.
  return !profile.table.empty() && (sensor.table.empty() || TableChecksum(sensor.table) != profile.tableChecksum);
}

RestoreReport RestoreStation(const StationProfile& profile, const SensorSetup& before, const RestoreChoices& choices) {
  RestoreReport report;
  // Differences are computed against `before`, the sensor as read just now, and decide both the
  // plan and the audit changes.
  const std::vector<StationDifference> differences = CompareStation(profile, before);
  const std::string other = OtherSensorText(profile);
  // Another firmware, family or CCD type refuses the whole restore unless the caller passed the
  // second confirmation. The table is left out of the logged changes.
  if (!other.empty() && !choices.otherSensorConfirmed) {
    report.refused = true;
    report.refusal = other + " Restoring it needs a second confirmation.";
    // The attempt is logged too: it wrote nothing.
    AuditSensorWrite("RESTORE STATION", AuditChanges(differences, false, profile.tableChecksum), AuditOutcome(report));
    return report;
  }
  const bool calibration = PartDiffers(differences, StationPart::Calibration);
  // PARA1 carries the calibration words into the EEPROM.
  std::vector<StationPart> plan;
  if (PartDiffers(differences, StationPart::Para0)) plan.push_back(StationPart::Para0);
  // A calibration difference alone puts PARA1 into the plan, since CompareStation files the wide
  // calibration fields under Calibration rather than Para1.
  if (PartDiffers(differences, StationPart::Para1) || calibration) plan.push_back(StationPart::Para1);
  // Parts run in this order: PARA0, PARA1, calibration, threshold, table. A sensor differing only
  // in um-Slope gets PARA1 and then the calibration SAVE.
  if (calibration) plan.push_back(StationPart::Calibration);
  if (PartDiffers(differences, StationPart::Threshold)) plan.push_back(StationPart::Threshold);
  const bool table = choices.writeTable && TableOffered(profile, before);
  if (table) plan.push_back(StationPart::Table);

  // The record the panels and SEND work on is the profile's afterwards only
  // in the sets written; the rest stays as it was.
  bool stopped = false;
  for (const StationPart part : plan) {
    PartReport r{part, PartOutcome::NotTried, {}};
    // A threshold left out is reported LeftOut even after the restore stopped, since it would not
    // have been written anyway.
    if (part == StationPart::Threshold && !choices.writeThreshold) {
      r.outcome = PartOutcome::LeftOut;
      r.detail = "left out: not written";
    } else if (!stopped) {
      switch (part) {
        case StationPart::Para0: r.outcome = WriteSet(0, profile, &r.detail); break;
        case StationPart::Para1: r.outcome = WriteSet(1, profile, &r.detail); break;
        case StationPart::Calibration: r.outcome = WriteCalibration(profile, &r.detail); break;
        case StationPart::Threshold: r.outcome = WriteThreshold(profile, &r.detail); break;
        case StationPart::Table: r.outcome = WriteTable(profile, &r.detail); break;
      }
      // Once a part fails or the connection is lost, every later part stays NotTried but is still
      // listed in the report.
      stopped = r.outcome == PartOutcome::Failed || ConnectionLost();
      Delay(kPartPause);
    }
    report.parts.push_back(r);
  }
  // One audit line records the whole restore, even when parts failed. The table is listed as a
  // change only when it was planned.
  AuditSensorWrite("RESTORE STATION", AuditChanges(differences, table, profile.tableChecksum), AuditOutcome(report));
  return report;
}

// Audit lines of SEND and TEACH.
#include "params/param_audit.h"

#include <string>

#include "audit/audit_trail.h"
#include "com232/sensor_context.h"
#include "com232/parameter_fields.h"
#include "params/sync_marks.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/transfer_target.h"

// With set 2 the filter lets every field through, which covers both sets.
std::vector<qx::audit::Change> ParameterChanges(int set, const ParameterRecord* before, const ParameterRecord& after) {
  std::vector<qx::audit::Change> changes;
  for (const ParaField& f : ParaFields()) {
    if (set != 2 && f.set != set) continue;
    const std::uint32_t now = FieldValue(f, after);
    // Unchanged fields are skipped only when the old record is known; without it, every field of
    // the set is listed.
    if (before && FieldValue(f, *before) == now) continue;
    // The label joins section and key, e.g. "PARA0 Power", and the old value is "?" when unknown.
    changes.push_back({std::string(f.section) + " " + f.key, before ? std::to_string(FieldValue(f, *before)) : "?",
                       std::to_string(now)});
  }
  return changes;
}

void AuditParameterSend(std::int32_t targetCode, bool sent) {
  std::vector<qx::audit::Change> changes;
  for (std::uint16_t set : {0, 1}) {
    ParameterRecord held{};
    // For a set whose earlier value is unknown, the pointer passed is null, so all its fields
    // appear with old value "?".
    const bool known = SetBeforeLastSend(set, &held);
    const auto part = ParameterChanges(set, known ? &held : nullptr, Sensor().parameter);
    changes.insert(changes.end(), part.begin(), part.end());
  }
  // Only the EEPROM code is labelled as an EEPROM send; every other target code is logged as RAM.
  AuditSensorWrite(targetCode == EEPROM ? "SEND EEPROM" : "SEND RAM", changes,
                   qx::audit::Outcome(sent, Session().szStatus));
}

void AuditTeach(bool taught) {
  // The old set point is always "?". A failed teach logs "?" as the new one too, with a fixed
  // time-out text as the outcome.
  AuditSensorWrite("TEACH", {{"PARA0 Teach-Value", "?", taught ? std::to_string(Sensor().parameter.Teach_Value) : "?"}},
                   qx::audit::Outcome(taught, "Timeout RS232-Line!"));
}

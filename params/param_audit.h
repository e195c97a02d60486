// The audit lines of the parameter writes: SEND (both sets, RAM or EEPROM,
// fields old -> new as far as the program knew the sensor's values) and
// TEACH.  Each write path calls its function once, when it has ended.
#pragma once

#include <cstdint>
#include <vector>

#include "audit/audit_line.h"
#include "com232/parameter.h"

// The fields of `set` (0, 1; 2 for both) that differ between before and
// after; with no before every field, its old value "?".
std::vector<qx::audit::Change> ParameterChanges(int set, const ParameterRecord* before, const ParameterRecord& after);

// SEND of both sets to RAM or EEPROM (target code), as the record holds
// them; the outcome is whether the sensor took both, with the status text.
void AuditParameterSend(std::int32_t targetCode, bool sent);
// TEACH: the set point the sensor took.
void AuditTeach(bool taught);

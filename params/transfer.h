// Moving both parameter sets between the panels and the sensor's RAM, its
// EEPROM or a parameter file: the SEND and GET buttons, the three target
// switches, and the per-set exchanges PushGET / PushSEND.
#pragma once

#include <cstdint>
#include <string>

#include "com232/parameter.h"
#include "shell/transfer_target.h"  // target, RAM, EEPROM, DATFILE


// Reads one set from the sensor (RAM or EEPROM); with DATFILE only refreshes
// the panels.  After PARA1 arrived the panels are refreshed.
void PushGET(std::uint16_t source, std::uint16_t set);
// Writes one set of the record to the sensor's RAM or (target EEPROM) EEPROM.
void PushSEND(std::uint16_t targetCode, std::uint16_t set);
// True when the last PushGET, PushSEND or PullSensorSet got its reply (a
// PushGET from the file always counts).
bool LastTransferOk();
// Reads one set from the sensor's RAM or EEPROM into `into` with PushGET's
// exchange (command 2 or 4), leaving the record, the panels and the marks of
// unsent edits as they are.  Only that set's fields of `into` change.  True
// when the set arrived; the status field shows the outcome.
bool PullSensorSet(std::uint16_t source, std::uint16_t set, ParameterRecord& into);

int CC_BTNSend(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNGet(int panel, int control, int event, void* data, int e1, int e2);
int CC_RBTRam(int panel, int control, int event, void* data, int e1, int e2);
int CC_RBTEeprom(int panel, int control, int event, void* data, int e1, int e2);
int CC_RBTFile(int panel, int control, int event, void* data, int e1, int e2);

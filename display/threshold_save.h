// Storing the AUTO video threshold in the sensor: SAVE V-THD asks the
// operator to uncover the measuring section, has the sensor compute the
// profile from the light it sees (command 13) and reads it back.
#pragma once

#include <cstdint>

// Sends command 13 (argument percent, P0 target: 1 RAM, 2 EEPROM) and waits
// for the reply; the outcome is the status text.  Returns 0.
std::int32_t ActivateAutoThdSave(std::uint16_t percent, std::uint16_t target);

int CC_CBTNSaveThreshold(int panel, int control, int event, void* data, int e1, int e2);

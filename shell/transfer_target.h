// Where SEND and GET go: the sensor's RAM, its EEPROM or a parameter file,
// chosen with the main panel's three target switches.  RUN and VIDEO switch
// back to RAM when they start.
#pragma once

#include <cstdint>

#include "shell/session_state.h"  // RAM, EEPROM, DATFILE

// Switches the RAM switch on and the other two off; target = RAM.
void SelectRamTarget();

// The settings file "QX-Vizoz.ini": COM port, baud-rate code, the main
// window's placement and the serial device chosen per COM port (section
// "COM DEVICES", com_devices.h), the publishing settings (section "MQTT",
// publish_panel.h, written only once set), read once at start-up and written when the
// main panel closes and when connection settings are accepted.  Where it
// lies is the platform's rule (platform/install_dirs.h): beside the program,
// or in the user's configuration directory for an installed program.
#pragma once

#include <string>

#include "com232/parameter.h"

// Full path of the settings file, set at start-up.

void ReadAppVarFromIniFile(ParameterRecord& record, const char* path);
void WriteAppVarToIniFile(const ParameterRecord& record, const char* path);

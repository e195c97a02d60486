// The settings file "QX-Vizoz.ini" beside the program: COM port, baud-rate
// code and the main window's placement, read once at start-up and written
// when the main panel closes and when connection settings are accepted.
#pragma once

#include <string>

#include "com232/parameter.h"

// Full path of the settings file, set at start-up.
extern std::string appini_pathname;

void ReadAppVarFromIniFile(ParameterRecord& record, const char* path);
void WriteAppVarToIniFile(const ParameterRecord& record, const char* path);

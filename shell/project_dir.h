// The application's directory: where the settings file, the default
// parameter file and the default record file are looked for.
#pragma once

#include <string>

extern std::string proj_dir;

// Reads the program's directory into proj_dir.
void InitProjectDir();
// A file in proj_dir; the bare name when the joined path would be too long.
std::string InProjectDir(const char* name);

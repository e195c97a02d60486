// The program's directories, as the platform names them
// (platform/install_dirs.h): proj_dir, where the operator's files go by
// default (parameter, record and linearisation files; the file dialogs
// start there), the settings file's directory, and the resource files.
// For a program that runs from a folder of its own that the user may write,
// all of them are the program's directory.
#pragma once

#include <string>


// Reads the directories: proj_dir and the settings directory.
void InitProjectDir();
// A file in proj_dir; the bare name when the joined path would be too long.
std::string InProjectDir(const char* name);
// A file in the settings directory; the bare name when it has none.
std::string InSettingsDir(const char* name);
// A resource file (panel file, bitmaps), beside the program or in its share
// directory; the path beside the program when it is in neither.
std::string ResourcePathname(const char* name);

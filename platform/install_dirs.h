// Where the program's files are, for a program that runs from a folder of
// its own (a build tree, or unpacked somewhere) and for one installed as
// Linux programs are (bin/ and share/<program>/):
//
// - resources (panel file, bitmaps): beside the program, else in
//   <program dir>/../share/<program name>/;
// - the settings file: the program's directory when the program runs from a
//   folder of its own that the user may write; otherwise the user's
//   configuration directory $XDG_CONFIG_HOME/<program name> (default
//   ~/.config/<program name>), made when first needed;
// - the operator's files (default parameter, record and linearisation file
//   locations): by the same rule the program's directory, otherwise the
//   user's documents directory (XDG_DOCUMENTS_DIR of user-dirs.dirs, else
//   ~/Documents when it exists, else the home directory).
//
// A program "runs from a folder of its own" when its share directory does
// not exist.  An installed program never writes beside itself, not even
// when run by a user who could (root and /usr/bin).
//
// Paths are at most 260 bytes with the terminating zero, as in files.h.
#pragma once

#include <string>

namespace qx::files {
// The program's name: the executable's file name unless set here (tests).
// "" returns to the executable's file name.
void setProgramName(const std::string& name);
std::string programName();
}  // namespace qx::files

// The full path of a resource file: 1 when found beside the program or in
// its share directory; 0 when found in neither (path then names the place
// beside the program); negative when the program's directory is unknown or
// the path too long.
int GetResourcePathname(const char* fileName, char* path);
// The directory for the settings file (no trailing separator); made when
// missing.  0, or negative when it cannot be named.
int GetSettingsDir(char* directory);
// The default directory for the operator's files (no trailing separator).
// 0, or negative when it cannot be named.
int GetDocumentsDir(char* directory);

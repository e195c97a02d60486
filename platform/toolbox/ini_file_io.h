// INI files on disk.  Reading takes the file's bytes (a regular file, at
// most kMaxIniFileBytes) and parses them (ini_text.h).
// Writing replaces the whole file safely: the text goes to a temporary file
// "ini$$<n>.TMP" (first free n from 0) in the target's directory, is flushed
// to disk, and is then renamed over the target, and the directory is
// flushed.  On any failure the temporary file is removed and the old file
// is left as it was.  A program killed part-way leaves the old file or the
// new one, never a mix (and at worst a stray temporary file).
#pragma once

#include <string>

#include "platform/toolbox/ini_model.h"

namespace qx::ini {

constexpr int kIniFileError = -1;     // cannot open, read, write or rename
constexpr int kIniFileReadOnly = -2;  // the target has no write permission bits
constexpr int kIniFileTooLarge = -5;  // larger than kMaxIniFileBytes: not read

// Settings and parameter files hold a few hundred bytes.  A file larger
// than this is no such file (a wrong choice in the file dialog, a damaged
// disk) and is refused before it can fill the memory or stall the program.
constexpr long kMaxIniFileBytes = 2L << 20;

// The bytes of the regular file at path, into `out`; the codes of readFile.
int readBytes(const char* path, std::string& out);
// Fills `out` from the regular file at path; kIniFileError when it cannot be
// opened or read or is no regular file, kIniFileTooLarge (object unchanged).
int readFile(const char* path, IniFile& out);
// 0, or a negative code above (the old file is then untouched).
int replaceFile(const char* path, const std::string& text);

}  // namespace qx::ini

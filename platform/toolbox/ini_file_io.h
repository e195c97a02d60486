// INI files on disk.  Reading streams the file through the text reader.
// Writing replaces the whole file safely: the text goes to a temporary file
// "ini$$<n>.TMP" (first free n from 0) in the target's directory, is flushed
// to disk, and is then renamed over the target.  On any failure the
// temporary file is removed and the old file is left as it was.
#pragma once

#include <string>

#include "platform/toolbox/ini_model.h"

namespace qx::ini {

constexpr int kIniFileError = -1;     // cannot open, read, write or rename
constexpr int kIniFileReadOnly = -2;  // the target has no write permission bits

// Fills `out` from the file; kIniFileError when it cannot be opened or read.
int readFile(const char* path, IniFile& out);
// 0, or a negative code above (the old file is then untouched).
int replaceFile(const char* path, const std::string& text);

}  // namespace qx::ini

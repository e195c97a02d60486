// Appending one line to a log file that other programs (other stations on a
// shared folder) may append to at the same time: the file is locked while
// its last line is read and the new line, made from it, is written.
#pragma once

#include <functional>
#include <string>

namespace qx::files {

// Opens (creates) `path` for appending, takes an exclusive lock, reads the
// last line (without its newline; "" for an empty file), writes
// makeLine(lastLine) + '\n' - after a newline of its own when the file does
// not end with one - and releases the lock.  0 when the whole line was
// written, negative when not.
int AppendLineLocked(const std::string& path,
                     const std::function<std::string(const std::string& lastLine)>& makeLine);

}  // namespace qx::files

// Opening a file the program reads as data (settings, parameter and
// linearisation files): only a regular file is opened.  A named pipe would
// block the open until some writer comes, a device such as /dev/zero never
// ends, and a directory is no file, so each is refused at once.
#pragma once

#include <sys/types.h>

namespace qx::toolbox {

// A read-only descriptor of the regular file at path, or -1 (errno tells
// why: EISDIR, EINVAL for another kind of file, or what open(2) said).
// `size`, when given, receives the file's length.
int openRegularForReading(const char* path, off_t* size = nullptr);

}  // namespace qx::toolbox

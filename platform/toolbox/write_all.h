// Writing a whole buffer to a file descriptor, through partial writes and
// interrupted calls.
#pragma once

#include <string_view>

namespace qx::toolbox {

// True when every byte was written.
bool writeAll(int fd, std::string_view bytes);

// Appends the whole buffer to a file opened for appending, or nothing of it:
// when a write fails part-way (disk full, file-size limit) a regular file is
// cut back to the length it had before, so no torn line stays at its end.
// True when every byte was written.
bool appendAll(int fd, std::string_view bytes);

}  // namespace qx::toolbox

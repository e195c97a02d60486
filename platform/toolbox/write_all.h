// Writing a whole buffer to a file descriptor, through partial writes and
// interrupted calls.
#pragma once

#include <string_view>

namespace qx::toolbox {

// True when every byte was written.
bool writeAll(int fd, std::string_view bytes);

}  // namespace qx::toolbox

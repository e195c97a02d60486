// Files the file-reading fuzz targets hand to the product: one private
// directory per process (on a memory file system when there is one), a
// file in it rewritten with each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qx::fuzz {

// The process's scratch directory, created on first use.
const std::string& ScratchDir();
// Writes the bytes to ScratchDir()/name (replacing it) and returns its path.
std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace qx::fuzz

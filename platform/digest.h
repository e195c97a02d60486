// Digests for files that must show any change made to them afterwards: the
// audit log's hash chain and the station profile's checksum line.
#pragma once

#include <string>
#include <string_view>

namespace qx::digest {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace qx::digest

// Fuzz target 3: the linearisation-file parser.  The input is the file's
// bytes, parsed for the 1024-word and the 2048-word table (no file is
// written or read).  Checked: a refused file leaves the numbers all 0 and
// explains itself; an accepted one fills exactly the table; the short table
// is the long one's beginning (a file accepted for 2048 words is accepted
// for 1024 with the same numbers).
#include <array>
#include <cstring>
#include <string_view>

#include "calib/lin_file.h"
#include "fuzz/fuzz_entries.h"

namespace qx::fuzz {
namespace {

LinFileParse ParseFor(std::string_view bytes, std::size_t words) {
  LinFileParse read = ParseLinFile(bytes, words);
  // One memcmp, not a traced compare a word.
  static const std::array<std::uint16_t, 2048> kZeros{};
  const auto zeros = [](const std::uint16_t* from, std::size_t count) {
    return std::memcmp(from, kZeros.data(), count * sizeof(std::uint16_t)) == 0;
  };
  if (!zeros(read.numbers.data() + words, read.numbers.size() - words)) Broken("the parser wrote past the table");
  if (read.result == 0) {
    if (read.error.kind != ArrayReadError::Kind::None) Broken("a read table carries an error");
    return read;
  }
  if (read.result > 0) Broken("the parser gave a positive failure");
  if (!zeros(read.numbers.data(), words)) Broken("a refused file filled the table");
  if (read.error.kind == ArrayReadError::Kind::CannotRead) Broken("bytes in memory cannot be unreadable");
  if (LinFileProblem(read.error, words).empty()) Broken("a refused file has no explanation");
  if (read.error.kind == ArrayReadError::Kind::BadNumber && read.error.line < 1) Broken("a bad number without a line");
  return read;
}

}  // namespace

int LinFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const LinFileParse shortTable = ParseFor(bytes, 1024);
  const LinFileParse longTable = ParseFor(bytes, 2048);
  if (longTable.result == 0 &&
      (shortTable.result != 0 ||
       std::memcmp(shortTable.numbers.data(), longTable.numbers.data(), 1024 * sizeof(std::uint16_t)) != 0))
    Broken("the 1024-word table is not the 2048-word table's beginning");
  return 0;
}

}  // namespace qx::fuzz

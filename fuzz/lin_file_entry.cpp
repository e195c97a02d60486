// Fuzz target 3: the linearisation-file parser.  The input is the file's
// bytes, parsed for the 2048-word table and, for one input in four (by its
// length), for the 1024-word table too (no file is written or read).
// Checked: a refused file leaves the numbers all 0 and explains itself; an
// accepted one fills exactly the table; the short table is the long one's
// beginning (a file accepted for 2048 words, or refused only after its
// 1024th number, is accepted for 1024 with the same numbers).  The second
// parse repeats the first one's work up to its 1024th number, so it runs
// for a quarter of the inputs: a third of the time went to it.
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

constexpr std::size_t kShortTableOneIn = 4;

}  // namespace

int LinFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const LinFileParse longTable = ParseFor(bytes, 2048);
  if (size % kShortTableOneIn != 0) return 0;
  const LinFileParse shortTable = ParseFor(bytes, 1024);
  // The long table's first 1024 numbers decide the short one.
  const bool longReachedShort = longTable.result == 0 || longTable.error.index >= 1024;
  if (longReachedShort != (shortTable.result == 0)) Broken("the 1024-word table and the 2048-word table disagree");
  if (longTable.result == 0 &&
      std::memcmp(shortTable.numbers.data(), longTable.numbers.data(), 1024 * sizeof(std::uint16_t)) != 0)
    Broken("the 1024-word table is not the 2048-word table's beginning");
  if (!longReachedShort &&
      (shortTable.error.kind != longTable.error.kind || shortTable.error.index != longTable.error.index ||
       shortTable.error.line != longTable.error.line))
    Broken("the 1024-word table was refused for another reason than the 2048-word table");
  return 0;
}

}  // namespace qx::fuzz

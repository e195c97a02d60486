// Fuzz target 3: the linearisation-file reader.  The input is the file; it
// is read for the 1024-word and the 2048-word table.  Checked: a refused
// file leaves the array untouched and explains itself, an accepted one
// fills exactly the table.
#include <algorithm>
#include <array>
#include <string>

#include "calib/lin_file.h"
#include "com232/hardware.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"
#include "platform/files.h"

namespace qx::fuzz {
namespace {

constexpr std::uint16_t kUntouched = 0xBEEF;

void ReadForTable(const std::string& path, std::uint16_t type) {
  hwtype = type;
  const std::size_t words = LinTableWords();
  std::array<std::uint16_t, 2049> numbers{};
  numbers.fill(kUntouched);
  ArrayReadError error;
  const int result = FileToArray(path.c_str(), numbers.data(), VAL_UNSIGNED_SHORT_INTEGER, words, &error);
  if (numbers[words] != kUntouched) Broken("the reader wrote past the table");
  if (result == 0) {
    if (error.kind != ArrayReadError::Kind::None) Broken("a read table carries an error");
    return;
  }
  if (result > 0) Broken("the reader gave a positive failure");
  if (std::any_of(numbers.begin(), numbers.end(), [](std::uint16_t v) { return v != kUntouched; }))
    Broken("a refused file changed the table");
  if (LinFileProblem(error, words).empty()) Broken("a refused file has no explanation");
}

}  // namespace

int LinFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("XF-LINEAR.DAT", data, size);
  ReadForTable(path, 400);
  ReadForTable(path, 0);
  return 0;
}

}  // namespace qx::fuzz

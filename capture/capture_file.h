// Reading a capture file (schema.h) whole into memory, checked: a file that
// is empty, not SQLite, another program's database, of another version,
// damaged or holding rows that cannot come from a capture is refused with
// the reason, never half-read.  A capture whose writer was killed reads up
// to its last commit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/schema.h"

namespace qx::capture {

struct Unit {
  std::int64_t micros = 0;
  std::uint32_t offset = 0;  // data: in bytes(); open, note, stop: text in texts()
  std::uint32_t size = 0;
  std::int32_t baud = 0;     // open
  std::uint16_t port = 0;
  Kind kind = Kind::Note;
  std::uint32_t label = 0;   // note: the label's index in texts()
};

class CaptureFile {
 public:
  // The largest capture read (bytes on the line): four hours at 115200 baud
  // both ways, far beyond the default size cap.
  static constexpr std::uint64_t kMaxDataBytes = std::uint64_t{1} << 31;
  // The largest unit: one read of the 4096-byte input queue.
  static constexpr std::uint32_t kMaxUnitBytes = 4096;

  // Null with the reason when the file is refused.
  static std::shared_ptr<const CaptureFile> load(const std::string& path, std::string* error);

  const std::vector<Unit>& units() const { return units_; }
  std::span<const std::uint8_t> data(const Unit& u) const { return {bytes_.data() + u.offset, u.size}; }
  std::string_view text(const Unit& u) const;
  std::string_view label(const Unit& u) const;
  // meta values ("" when absent).
  const std::string& program() const { return program_; }
  const std::string& started() const { return started_; }
  const std::string& path() const { return path_; }
  // The capture was closed as it should be (its last row is the stop row "closed").
  bool cleanEnd() const;
  // Why it stopped: the text of its stop row, "" when it has none.
  std::string_view stopText() const;

 private:
  bool read(const std::string& path, std::string* error);

  std::string path_, program_, started_;
  std::vector<Unit> units_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::string> texts_;
};

}  // namespace qx::capture

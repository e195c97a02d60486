// Where the command line's recording goes: the file named with --out, or a
// temporary file whose bytes are copied to standard output as the recorder
// appends them, so a long recording shows its lines as they come; the
// temporary file is removed at the end.  The file keeps its own bytes (µ is
// the single byte 0xB5); standard output gets them as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qx::cli {

// A record file's Latin-1 bytes as UTF-8 text, for a terminal or a pipe.
std::string Latin1ToUtf8(std::string_view bytes);

class RecordStream {
 public:
  // `out` empty: standard output.
  explicit RecordStream(const std::string& out);
  ~RecordStream();
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  bool ready() const { return !path_.empty(); }
  // The file the recorder writes.
  const std::string& path() const { return path_; }
  // Copies what the recorder appends from now on, while events are processed.
  void start();
  // Copies the rest and stops.
  void finish();

 private:
  void copyNew();
  void schedule();

  std::string path_;
  std::string tempDir_;  // "" when writing to a named file
  std::uintmax_t copied_ = 0;
  std::shared_ptr<bool> copying_ = std::make_shared<bool>(false);
};

}  // namespace qx::cli

// The INI text format: turning file bytes into an IniFile and an IniFile
// into file bytes, and the integer rule of Ini_GetInt.  No file access here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/toolbox/ini_model.h"

namespace qx::ini {

constexpr std::size_t kMaxLineLength = 255;  // characters of a line that count on reading
constexpr std::size_t kMaxPartLength = 80;   // longer values are written as "key LineNNNN" items

// Builds an IniFile from bytes fed in any number of pieces.
class Reader {
 public:
  explicit Reader(IniFile& target) : ini_(target) {}
  void feed(std::string_view bytes);
  void finish();  // takes an unterminated last line

 private:
  void endLine();
  void takeLine(std::string_view line);
  void addItem(std::string_view key, std::string_view value);

  IniFile& ini_;
  std::string line_;
  bool inSection_ = false;  // items before the first section are ignored
  bool joining_ = false;    // the last item is a "key LineNNNN" run
  unsigned long runNumber_ = 0;
};

// The whole file text: CR LF lines, " = ", an empty line after each section.
std::string format(const IniFile& ini);

enum class IntStatus { kEmpty, kValid, kInvalid };
struct IntValue {
  IntStatus status;
  int value;
};
// Blanks, an optional sign, decimal digits, blanks; within 32 bits.
IntValue parseInt(std::string_view text);

// Whether a put of this section, key and value writes lines that read back
// as the same section, key and value.
bool writableSection(std::string_view name);
bool writableKey(std::string_view key);
bool writableValue(std::string_view value);

}  // namespace qx::ini

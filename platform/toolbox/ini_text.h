// The INI text format: turning file bytes into an IniFile and an IniFile
// into file bytes, and the integer rule of Ini_GetInt.  No file access here:
// parse() is a pure function of the bytes, so the file readers, the tests
// and the fuzzer all run the same code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolbox/ini_model.h"

namespace qx::ini {

constexpr std::size_t kMaxLineLength = 255;  // characters of a line that count on reading
constexpr std::size_t kMaxPartLength = 80;   // longer values are written as "key LineNNNN" items

// A line the reader did not take as written, and why.  Lines are counted
// as an editor shows them: LF, CR LF and a lone CR each end one.
struct IniNote {
  std::size_t line;
  std::string what;
};

// What a file's bytes read as.  Any bytes read (the format has no fatal
// error); `ignored` lists the lines that were skipped or cut.
struct IniParse {
  IniFile ini;
  std::vector<IniNote> ignored;
};
IniParse parse(std::string_view bytes);

// Builds an IniFile from bytes fed in any number of pieces.
class Reader {
 public:
  explicit Reader(IniFile& target, std::vector<IniNote>* notes = nullptr) : ini_(target), notes_(notes) {}
  void feed(std::string_view bytes);
  void finish();  // takes an unterminated last line

 private:
  void endLine();
  void takeLine(std::string_view line);
  void addItem(std::string_view key, std::string_view value);
  void note(const char* what);

  IniFile& ini_;
  std::vector<IniNote>* notes_;
  std::string line_;
  std::size_t lineNumber_ = 1;  // the line being collected
  bool afterCr_ = false;        // the last byte was a CR (a following LF belongs to it)
  bool cut_ = false;            // the line being collected is longer than kMaxLineLength
  bool inSection_ = false;      // items before the first section are ignored
  bool joining_ = false;        // the last item is a "key LineNNNN" run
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

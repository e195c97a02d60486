// Reading INI text: line ends, the 255-character limit, comments, section
// headers, items, and the joining of "key LineNNNN" runs.
#include <optional>

#include "platform/toolbox/ini_text.h"

namespace qx::ini {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct RunPart {
  std::string_view base;
  unsigned long number;
};

// "base LineNNNN" (the word in any case, at least four digits) or nothing.
std::optional<RunPart> runPart(std::string_view key) {
  std::size_t digits = 0;
  while (digits < key.size() && isDigit(key[key.size() - 1 - digits])) ++digits;
  if (digits < 4 || digits > 9 || key.size() < digits + 6) return std::nullopt;
  std::string_view word = key.substr(key.size() - digits - 4, 4);
  std::string_view rest = key.substr(0, key.size() - digits - 4);
  if (!sameName(word, "Line") || rest.back() != ' ') return std::nullopt;
  std::string_view base = trim(rest);
  if (base.empty()) return std::nullopt;
  unsigned long number = 0;
  for (char c : key.substr(key.size() - digits))
    number = number * 10 + static_cast<unsigned long>(c - '0');
  return RunPart{base, number};
}

}  // namespace

IniParse parse(std::string_view bytes) {
  IniParse out;
  Reader reader(out.ini, &out.ignored);
  reader.feed(bytes);
  reader.finish();
  return out;
}

// CR, LF and the zero byte each end a line.  A CR LF or LF CR pair thus
// ends a line and adds an empty one, which is skipped like any empty line.
void Reader::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      endLine();
      if (!afterCr_) ++lineNumber_;  // after a CR, the CR counted the line
    } else if (c == '\r') {
      endLine();
      ++lineNumber_;
    } else if (c == '\0') {
      endLine();
    } else if (line_.size() < kMaxLineLength) {
      line_.push_back(c);
    } else {
      cut_ = true;
    }
    afterCr_ = c == '\r';
  }
}

void Reader::finish() {
  if (!line_.empty()) endLine();
}

void Reader::endLine() {
  if (cut_) note("longer than 255 characters: the rest of the line is ignored");
  cut_ = false;
  takeLine(line_);
  line_.clear();
}

void Reader::note(const char* what) {
  if (notes_) notes_->push_back(IniNote{lineNumber_, what});
}

void Reader::takeLine(std::string_view line) {
  std::string_view text = trim(line);
  if (text.empty() || text.front() == ';') return;
  if (text.front() == '[') {
    // A header only if its last ']' ends the line (trailing blanks are trimmed).
    if (text.size() < 2 || text.back() != ']') {
      note("a '[' line that does not end with ']' is no section header");
      return;
    }
    ini_.sections.push_back(IniSection{std::string(trim(text.substr(1, text.size() - 2))), {}});
    inSection_ = true;
    joining_ = false;
    return;
  }
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    note("no '=': neither an item, a section header nor a comment");
    return;
  }
  std::string_view key = trim(text.substr(0, eq));
  if (key.empty()) {
    note("an item without a key");
    return;
  }
  if (!inSection_) {
    note("an item before the first section");
    return;
  }
  addItem(key, trim(text.substr(eq + 1)));
}

void Reader::addItem(std::string_view key, std::string_view value) {
  auto& items = ini_.sections.back().items;
  auto part = runPart(key);
  if (part && part->number == 1) {
    items.push_back(IniItem{std::string(part->base), std::string(value), lineNumber_});
    joining_ = true;
    runNumber_ = 1;
    return;
  }
  if (part && joining_ && part->number == runNumber_ + 1 &&
      sameName(part->base, items.back().key)) {
    items.back().value.append(value);
    runNumber_ = part->number;
    return;
  }
  items.push_back(IniItem{std::string(key), std::string(value), lineNumber_});
  joining_ = false;
}

}  // namespace qx::ini

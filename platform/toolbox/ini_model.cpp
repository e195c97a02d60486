// Lookup rules of the INI object.
#include "platform/toolbox/ini_model.h"

namespace qx::ini {
namespace {

// CR and LF are not blanks here; the reader has already split lines on them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Only A to Z fold, so bytes outside ASCII must match exactly.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// " Setup " and "setup" match: sizes are compared only after trimming.
bool sameName(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// A linear scan; with duplicate section names the first one wins, as lookup relies on.
IniSection* findSection(IniFile& ini, std::string_view name) {
  for (auto& section : ini.sections)
    if (sameName(section.name, name)) return &section;
  return nullptr;
}

IniItem* findItem(IniSection& section, std::string_view key) {
  for (auto& item : section.items)
    if (sameName(item.key, key)) return &item;
  return nullptr;
}

namespace {

// A name as sameName compares it: blanks trimmed, ASCII letters in lower case.
std::string folded(std::string_view name) {
  std::string out(trim(name));
  for (char& c : out) c = lowerAscii(c);
  return out;
}

}  // namespace

ItemIndex::ItemIndex(const IniFile& ini, std::string_view section) {
  for (const auto& s : ini.sections) {
    // Only the first section of that name is indexed, and later ones are skipped, just as
    // findSection would skip them.
    if (!sameName(s.name, section)) continue;
    // emplace keeps the first item of a name, as findItem finds it.
    for (const auto& item : s.items) items_.emplace(folded(item.key), &item);
    return;
  }
}

const IniItem* ItemIndex::find(std::string_view key) const {
  // The key is folded the same way, so find gives the same answers as findItem's sameName.
  const auto it = items_.find(folded(key));
  return it == items_.end() ? nullptr : it->second;
}

const IniItem* lookup(IniFile& ini, std::string_view section, std::string_view key) {
  IniSection* s = findSection(ini, section);
  return s ? findItem(*s, key) : nullptr;
}

}  // namespace qx::ini

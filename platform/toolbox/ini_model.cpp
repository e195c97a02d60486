// Lookup rules of the INI object.
#include "platform/toolbox/ini_model.h"

namespace qx::ini {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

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

const IniItem* lookup(IniFile& ini, std::string_view section, std::string_view key) {
  IniSection* s = findSection(ini, section);
  return s ? findItem(*s, key) : nullptr;
}

}  // namespace qx::ini

// The in-memory INI object behind an IniText handle: sections in file (or
// put) order, each with its items in order.  Duplicates are kept as read;
// lookups take the first.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct IniItem {
  std::string key;    // as put, or trimmed as read
  std::string value;  // the whole value (a "key LineNNNN" run is joined on reading)
  std::size_t line = 0;  // the file's line it was read from (a run's first); 0 when put
};

struct IniSection {
  std::string name;
  std::vector<IniItem> items;
};

struct IniFile {
  std::vector<IniSection> sections;
};

namespace qx::ini {

// Text without surrounding blanks (space, tab, vertical tab, form feed).
std::string_view trim(std::string_view text);
// Names match ignoring ASCII letter case and surrounding blanks.
bool sameName(std::string_view a, std::string_view b);

IniSection* findSection(IniFile& ini, std::string_view name);
IniItem* findItem(IniSection& section, std::string_view key);
// The first item of that key in the first section of that name, or null.
const IniItem* lookup(IniFile& ini, std::string_view section, std::string_view key);

// The items of one section by name, for many look-ups in it: the same
// answers as lookup(), each one a tree search instead of a pass over the
// items.
class ItemIndex {
 public:
  // The first section of that name in `ini` (none: every find is null).
  ItemIndex(const IniFile& ini, std::string_view section);
  const IniItem* find(std::string_view key) const;

 private:
  std::map<std::string, const IniItem*, std::less<>> items_;  // by folded name
};

}  // namespace qx::ini

// The Ini_* calls: IniText handles are owned here, and a handle that is not
// (or no longer) one of ours is refused instead of being followed.
#include "platform/ini.h"

#include <algorithm>
#include <list>
#include <memory>
#include <string>

#include "platform/toolbox/ini_file_io.h"
#include "platform/toolbox/ini_model.h"
#include "platform/toolbox/ini_text.h"

namespace {

constexpr int kIniBadArgument =
    -3;  // unknown handle, null text, or a line that would not read back
constexpr int kIniNotAnInteger = -4;  // Ini_GetInt: the value is there but not an integer

std::list<std::unique_ptr<IniFile>>& objects() {
  static std::list<std::unique_ptr<IniFile>> list;
  return list;
}

bool known(IniText ini) {
  if (!ini) return false;
  auto& list = objects();
  return std::any_of(list.begin(), list.end(), [ini](const auto& p) { return p.get() == ini; });
}

}  // namespace

IniText Ini_New(int /*sorting: items always keep their order*/) {
  objects().push_back(std::make_unique<IniFile>());
  return objects().back().get();
}

void Ini_Dispose(IniText ini) {
  objects().remove_if([ini](const auto& p) { return p.get() == ini; });
}

int Ini_PutString(IniText ini, const char* section, const char* key, const char* value) {
  using namespace qx::ini;
  if (!known(ini) || !section || !key || !value) return kIniBadArgument;
  if (!writableSection(section) || !writableKey(key) || !writableValue(value))
    return kIniBadArgument;
  IniSection* s = findSection(*ini, section);
  if (!s) s = &ini->sections.emplace_back(IniSection{section, {}});
  if (IniItem* item = findItem(*s, key))
    *item = IniItem{key, value, 0};
  else
    s->items.push_back(IniItem{key, value, 0});
  return 0;
}

int Ini_PutInt(IniText ini, const char* section, const char* key, long value) {
  return Ini_PutString(ini, section, key, std::to_string(value).c_str());
}

int Ini_WriteToFile(IniText ini, const char* path) {
  if (!known(ini) || !path || !*path) return kIniBadArgument;
  return qx::ini::replaceFile(path, qx::ini::format(*ini));
}

int Ini_ReadFromFile(IniText ini, const char* path) {
  if (!known(ini) || !path) return kIniBadArgument;
  return qx::ini::readFile(path, *ini);
}

int Ini_GetString(IniText ini, const char* section, const char* key, std::string* value) {
  if (!known(ini) || !section || !key) return kIniBadArgument;
  const IniItem* item = qx::ini::lookup(*ini, section, key);
  if (!item) return 0;
  if (value) *value = item->value;
  return 1;
}

int Ini_GetInt(IniText ini, const char* section, const char* key, int* value) {
  std::string text;
  int found = Ini_GetString(ini, section, key, &text);
  if (found <= 0) return found;
  auto parsed = qx::ini::parseInt(text);
  switch (parsed.status) {
    case qx::ini::IntStatus::kEmpty: return 0;
    case qx::ini::IntStatus::kInvalid: return kIniNotAnInteger;
    case qx::ini::IntStatus::kValid: break;
  }
  if (value) *value = parsed.value;
  return 1;
}

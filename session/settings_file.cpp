// Settings file bytes to values.
#include "session/settings_file.h"

#include <iterator>

#include "platform/toolbox/ini_text.h"

namespace {

constexpr int kMaxPort = 255;
constexpr int kMaxBaudCode = 4;

std::string Where(const char* section, const IniItem& item) {
  return std::string("[") + section + "] " + item.key;
}

// The items of one section, by name.
struct Section {
  const char* name;
  qx::ini::ItemIndex items;
};

// The item's integer: empty when the key is missing or empty; a problem when
// it holds something else.
std::optional<int> Int(const Section& section, const char* key, SettingsValues& out) {
  const IniItem* item = section.items.find(key);
  if (!item) return std::nullopt;
  const auto parsed = qx::ini::parseInt(item->value);
  if (parsed.status == qx::ini::IntStatus::kInvalid)
    out.problems.push_back({item->line, Where(section.name, *item), "\"" + item->value + "\" is not a whole number"});
  if (parsed.status != qx::ini::IntStatus::kValid) return std::nullopt;
  return parsed.value;
}

std::optional<int> Ranged(const Section& section, const char* key, int least, int most, SettingsValues& out) {
  const std::optional<int> value = Int(section, key, out);
  if (!value || (*value >= least && *value <= most)) return value;
  const IniItem* item = section.items.find(key);
  out.problems.push_back({item->line, Where(section.name, *item),
                          "is " + std::to_string(*value) + ", not " + std::to_string(least) + ".." +
                              std::to_string(most)});
  return std::nullopt;
}

// "COM<n>" (any letter case) with n in 1..255 written without leading zeros.
int ComKey(std::string_view key) {
  key = qx::ini::trim(key);
  if (key.size() < 4 || key.size() > 6 || !qx::ini::sameName(key.substr(0, 3), "COM") || key[3] == '0')
    return 0;
  int port = 0;
  for (char c : key.substr(3)) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port <= kMaxPort ? port : 0;
}

void ComDevices(const IniFile& ini, SettingsValues& out) {
  const IniSection* section = nullptr;
  for (const auto& s : ini.sections)
    if (!section && qx::ini::sameName(s.name, "COM DEVICES")) section = &s;
  if (!section) return;
  for (const IniItem& item : section->items) {
    const int port = ComKey(item.key);
    // The first item of a port counts, as a lookup finds it; an empty or
    // refused one leaves the port without a choice.
    if (port == 0 || out.comDevices.count(port)) continue;
    const bool absolute = !item.value.empty() && item.value.front() == '/';
    if (!item.value.empty() && !absolute)
      out.problems.push_back({item.line, "[COM DEVICES] " + item.key, "is no absolute device path"});
    out.comDevices.emplace(port, absolute ? item.value : std::string());
  }
  // A port whose first item was refused keeps no choice.
  for (auto it = out.comDevices.begin(); it != out.comDevices.end();)
    it = it->second.empty() ? out.comDevices.erase(it) : std::next(it);
}

}  // namespace

SettingsValues ParseSettingsFile(std::string_view bytes) { return SettingsFromIni(qx::ini::parse(bytes)); }

SettingsValues SettingsFromIni(const qx::ini::IniParse& read) {
  SettingsValues out;
  for (const auto& note : read.ignored) out.problems.push_back({note.line, {}, note.what});
  const Section connection{"CONNECTION", {read.ini, "CONNECTION"}};
  const Section application{"APPLICATION", {read.ini, "APPLICATION"}};
  out.port = Ranged(connection, "COM Port", 1, kMaxPort, out);
  out.baud = Ranged(connection, "Baudrate", 0, kMaxBaudCode, out);
  out.maximised = Int(application, "Panel max", out);
  out.left = Int(application, "Panel pos. x", out);
  out.top = Int(application, "Panel pos. y", out);
  out.width = Int(application, "Panel width", out);
  out.height = Int(application, "Panel height", out);
  ComDevices(read.ini, out);
  return out;
}

std::string SettingsProblemText(const SettingsProblem& problem) {
  std::string text = "line " + std::to_string(problem.line);
  if (!problem.key.empty()) text += ", " + problem.key;
  return text + ": " + problem.what;
}

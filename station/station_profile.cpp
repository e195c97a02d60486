// Writing and reading station profiles.
#include "station/station_profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "com232/parameter_fields.h"
#include "platform/digest.h"

namespace {

constexpr std::size_t kRowWords = 16;
constexpr std::size_t kThresholdRows = 256 / kRowWords;
constexpr std::size_t kMaxTableWords = 2048;
constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;
constexpr const char* kChecksumSection = "[CHECKSUM]";
constexpr const char* kChecksumKey = "SHA-256 = ";

std::string RowName(const char* prefix, std::size_t row, int digits) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%0*zu", prefix, digits, row);
  return name;
}

std::string WordsRow(const std::uint16_t* words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(words[i]);
  return text;
}

// A value kept on one line: control characters become spaces.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const std::size_t end = out.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

std::string Trim(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// "Key = value", as parameter files write their lines.
std::string Line(const std::string& key, const std::string& value) { return key + " = " + value + "\n"; }

using Sections = std::map<std::string, std::map<std::string, std::string>>;

bool ParseBody(const std::string& body, Sections* sections, std::string* reason) {
  std::istringstream in(body);
  std::string line, section;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || section.empty()) {
      *reason = "line " + std::to_string(number) + " is neither a section nor key=value";
      return false;
    }
    (*sections)[section][Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return true;
}

class Fields {
 public:
  explicit Fields(const Sections& s) : s_(s) {}
  const std::string* Text(const std::string& section, const std::string& key) {
    const auto sec = s_.find(section);
    if (sec != s_.end()) {
      const auto it = sec->second.find(key);
      if (it != sec->second.end()) return &it->second;
    }
    Fail("[" + section + "] " + key + " is missing");
    return nullptr;
  }
  // An integer in [low, high].
  bool Number(const std::string& section, const std::string& key, long long low, long long high, long long* value) {
    const std::string* text = Text(section, key);
    if (!text) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || v < low || v > high) {
      Fail("[" + section + "] " + key + " is not a number from " + std::to_string(low) + " to " + std::to_string(high));
      return false;
    }
    *value = v;
    return true;
  }
  bool Word(const std::string& section, const std::string& key, std::uint16_t* value) {
    long long v = 0;
    if (!Number(section, key, 0, 65535, &v)) return false;
    *value = static_cast<std::uint16_t>(v);
    return true;
  }
  bool Row(const std::string& section, const std::string& key, std::uint16_t* words, std::size_t count) {
    const std::string* text = Text(section, key);
    if (!text) return false;
    std::istringstream in(*text);
    std::string item;
    std::size_t n = 0;
    while (std::getline(in, item, ',')) {
      char* end = nullptr;
      const long v = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end != '\0' || v < 0 || v > 65535 || n >= count) {
        n = count + 1;
        break;
      }
      words[n++] = static_cast<std::uint16_t>(v);
    }
    if (n != count) Fail("[" + section + "] " + key + " does not hold " + std::to_string(count) + " words");
    return n == count;
  }
  const std::string& reason() const { return reason_; }

 private:
  void Fail(const std::string& why) {
    if (reason_.empty()) reason_ = why;
  }
  const Sections& s_;
  std::string reason_;
};

}  // namespace

std::string FirmwareText(std::uint16_t firmware) {
  return std::to_string(firmware / 100) + "." + std::to_string(firmware % 100 / 10) + std::to_string(firmware % 10);
}

std::string TableChecksum(const std::vector<std::uint16_t>& words) {
  std::string bytes;
  bytes.reserve(2 * words.size());
  for (const std::uint16_t w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  }
  return qx::digest::Sha256Hex(bytes);
}

std::string ProfileChecksum(const std::string& body) { return qx::digest::Sha256Hex(body); }

std::string ProfileText(const StationProfile& p) {
  std::string t;
  t += "; M-OPT-QX-Vizoz station profile: what this station needs of its sensor.\n";
  t += "; Written by the program; a changed file is refused (checksum line at the end).\n";
  t += "[STATION]\n";
  t += Line("Program-Version", OneLine(p.programVersion));
  t += Line("Date", OneLine(p.date));
  t += Line("Identification", OneLine(p.identification));
  t += Line("Firmware", std::to_string(p.firmware));
  t += Line("CCD-Type", std::to_string(p.ccdType));
  t += Line("Hardware-Type", std::to_string(p.hardwareType));
  t += Line("Family", std::to_string(p.family));
  for (const char* section : {"PARA0", "PARA1"}) {
    t += std::string("\n[") + section + "]\n";
    for (const ParaField& f : ParaFields()) {
      if (std::string(f.section) != section) continue;
      // As parameter files write them: the 32-bit fields signed.
      const long long v = f.wide ? static_cast<long long>(static_cast<std::int32_t>(FieldValue(f, p.sets)))
                                 : static_cast<long long>(FieldValue(f, p.sets));
      t += Line(f.key, std::to_string(v));
    }
  }
  t += "\n[THRESHOLD]\n";
  for (std::size_t r = 0; r < kThresholdRows; ++r)
    t += Line(RowName("Row", r, 2), WordsRow(&p.threshold[r * kRowWords], kRowWords));
  t += "\n[LINEARISATION]\n";
  t += Line("Checksum", OneLine(p.tableChecksum));
  if (!p.table.empty()) {
    t += Line("Words", std::to_string(p.table.size()));
    for (std::size_t r = 0; r * kRowWords < p.table.size(); ++r)
      t += Line(RowName("Row", r, 3),
                WordsRow(&p.table[r * kRowWords], std::min(kRowWords, p.table.size() - r * kRowWords)));
  }
  t += "\n";
  return t + kChecksumSection + "\n" + kChecksumKey + ProfileChecksum(t) + "\n";
}

ProfileReading ParseProfile(const std::string& text) {
  ProfileReading r;
  const std::string marker = std::string("\n") + kChecksumSection + "\n";
  const std::size_t at = text.rfind(marker);
  if (at == std::string::npos) {
    r.reason = "the checksum line is missing (the file was cut, or is no station profile)";
    return r;
  }
  const std::string body = text.substr(0, at + 1);
  const std::string tail = text.substr(at + marker.size());
  const std::string expected = std::string(kChecksumKey) + ProfileChecksum(body);
  if (tail != expected + "\n" && tail != expected) {
    r.reason = tail.rfind(kChecksumKey, 0) == 0 ? "the checksum does not match: the file was changed after it was saved"
                                                : "the checksum line is damaged";
    return r;
  }
  Sections sections;
  if (!ParseBody(body, &sections, &r.reason)) return r;
  Fields f(sections);
  StationProfile& p = r.profile;
  bool ok = true;
  auto text_of = [&](const char* key, std::string* out) {
    if (const std::string* v = f.Text("STATION", key)) *out = *v;
    else ok = false;
  };
  text_of("Program-Version", &p.programVersion);
  text_of("Date", &p.date);
  text_of("Identification", &p.identification);
  ok = f.Word("STATION", "Firmware", &p.firmware) && ok;
  ok = f.Word("STATION", "CCD-Type", &p.ccdType) && ok;
  ok = f.Word("STATION", "Hardware-Type", &p.hardwareType) && ok;
  ok = f.Word("STATION", "Family", &p.family) && ok;
  for (const ParaField& field : ParaFields()) {
    long long v = 0;
    const bool wide = field.wide != nullptr;
    if (!f.Number(field.section, field.key, wide ? INT32_MIN : 0, wide ? INT32_MAX : 65535, &v)) {
      ok = false;
      continue;
    }
    SetFieldValue(field, p.sets, static_cast<std::uint32_t>(v));
  }
  for (std::size_t row = 0; row < kThresholdRows; ++row)
    ok = f.Row("THRESHOLD", RowName("Row", row, 2), &p.threshold[row * kRowWords], kRowWords) && ok;
  if (const std::string* sum = f.Text("LINEARISATION", "Checksum")) p.tableChecksum = *sum;
  else ok = false;
  const auto lin = sections.find("LINEARISATION");
  if (ok && lin != sections.end() && lin->second.count("Words")) {
    long long words = 0;
    ok = f.Number("LINEARISATION", "Words", 1, kMaxTableWords, &words);
    if (ok) {
      p.table.assign(static_cast<std::size_t>(words), 0);
      for (std::size_t row = 0; ok && row * kRowWords < p.table.size(); ++row)
        ok = f.Row("LINEARISATION", RowName("Row", row, 3), &p.table[row * kRowWords],
                   std::min(kRowWords, p.table.size() - row * kRowWords));
      if (ok && TableChecksum(p.table) != p.tableChecksum) {
        r.reason = "the linearisation table does not match its checksum";
        return r;
      }
    }
  }
  if (!ok) {
    r.reason = f.reason();
    return r;
  }
  r.ok = true;
  return r;
}

int WriteProfileFile(const std::string& path, const StationProfile& profile) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return -1;
    out << ProfileText(profile);
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return -2;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return -3;
  }
  return 0;
}

ProfileReading ReadProfileFile(const std::string& path) {
  ProfileReading r;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    r.reason = "cannot read " + path + " (no such file)";
    return r;
  }
  if (std::filesystem::file_size(path, error) > kMaxProfileBytes) {
    r.reason = path + " is too large for a station profile";
    return r;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    r.reason = "cannot read " + path;
    return r;
  }
  return ParseProfile(text.str());
}

// Writing and reading station profiles.
#include "station/station_profile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "com232/parameter_fields.h"
#include "platform/digest.h"

namespace {

// Threshold and table rows both hold 16 words per line, so the 256 threshold words fill 16 rows,
// Row00 to Row15.
constexpr std::size_t kRowWords = 16;
constexpr std::size_t kThresholdRows = 256 / kRowWords;
// This is the upper bound for the Words field when reading, so a table spans at most 2048 / 16 =
// 128 rows, Row000 to Row127, and three-digit row names suffice.
constexpr std::size_t kMaxTableWords = 2048;
constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;
constexpr const char* kChecksumSection = "[CHECKSUM]";
constexpr const char* kChecksumKey = "SHA-256 = ";

// The row key is zero-padded: RowName("Row", 3, 2) gives "Row03" and RowName("Row", 12, 3) gives
// "Row012". The reader builds the same names, so the digit counts must match on both sides.
std::string RowName(const char* prefix, std::size_t row, int digits) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%0*zu", prefix, digits, row);
  return name;
}

std::string WordsRow(const std::uint16_t* words, std::size_t count) {
  std::string text;
  // Decimal words are joined by commas with no spaces, so {7, 0, 65535} gives "7,0,65535", the
  // form Fields::Row reads back.
  for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(words[i]);
  return text;
}

// A value kept on one line: control characters become spaces, and spaces
// at either end go (the reader trims them, so a profile reads back as it
// was written).
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  // For example, "\tA\nB " first becomes " A B " and then "A B". All-space or empty text gives an
  // empty string.
  const std::size_t begin = out.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : out.substr(begin, out.find_last_not_of(' ') - begin + 1);
}

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// "Key = value", as parameter files write their lines.
std::string Line(const std::string& key, const std::string& value) { return key + " = " + value + "\n"; }

std::string LineText(std::size_t line) { return "line " + std::to_string(line); }

// A value with the line it stands on.
struct Value {
  std::string text;
  std::size_t line = 0;
};
using Sections = std::map<std::string, std::map<std::string, Value, std::less<>>, std::less<>>;

// A decimal integer filling all of `text` (a '-' only where low < 0).
template <typename Int>
bool WholeNumber(std::string_view text, Int* value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, *value);
  // from_chars takes no leading space or '+', so " 5" and "+5" fail. "12x" fails because parsing
  // stops before the end, and a value beyond the type, such as 70000 for a 16-bit word, fails as
  // out of range.
  return !text.empty() && ec == std::errc() && stop == end;
}

// Splits the body into sections of key to value, each value keeping its line number for later
// reasons. Line numbers count from 1 and include blank and comment lines. The first bad line stops
// the parse with *reason set.
bool ParseBody(std::string_view body, Sections* sections, std::string* reason) {
  std::string section;
  std::size_t number = 0;
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    const std::string_view line = Trim(body.substr(0, end));
    // The last line may lack a newline; it is still read, and the loop ends once nothing is left.
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    ++number;
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || section.empty()) {
      *reason = LineText(number) + " is neither a section nor key=value";
      return false;
    }
    const std::string key(Trim(line.substr(0, eq)));
    // try_emplace leaves an existing entry untouched, so a repeated key keeps its first value and
    // `at` points at it, which supplies the first line number for the message.
    const auto [at, added] =
        (*sections)[section].try_emplace(key, Value{std::string(Trim(line.substr(eq + 1))), number});
    if (!added) {
      // Two values for one field: which one was meant cannot be told.
      *reason = LineText(number) + ": [" + section + "] " + key + " is given twice (first on " +
                LineText(at->second.line) + ")";
      return false;
    }
  }
  return true;
}

// Typed lookups over parsed sections. A failing lookup records a reason and returns false or null,
// so the caller can go on checking the other fields and still report the first problem met.
class Fields {
 public:
  explicit Fields(const Sections& s) : s_(s) {}
  const Value* Find(const std::string& section, const std::string& key) {
    const auto sec = s_.find(section);
    if (sec != s_.end()) {
      const auto it = sec->second.find(key);
      if (it != sec->second.end()) return &it->second;
    }
    Fail("[" + section + "] " + key + " is missing");
    return nullptr;
  }
  const std::string* Text(const std::string& section, const std::string& key) {
    const Value* v = Find(section, key);
    return v ? &v->text : nullptr;
  }
  // An integer in [low, high].
  bool Number(const std::string& section, const std::string& key, long long low, long long high, long long* value) {
    const Value* v = Find(section, key);
    if (!v) return false;
    long long n = 0;
    // The range is checked after parsing. For a 16-bit field, "-1" parses but fails n >= 0, and
    // the message names the line and the allowed range.
    if (!WholeNumber(v->text, &n) || n < low || n > high) {
      Fail(LineText(v->line) + ": [" + section + "] " + key + " is not a number from " + std::to_string(low) + " to " +
           std::to_string(high));
      return false;
    }
    *value = n;
    return true;
  }
  bool Word(const std::string& section, const std::string& key, std::uint16_t* value) {
    long long v = 0;
    if (!Number(section, key, 0, 65535, &v)) return false;
    *value = static_cast<std::uint16_t>(v);
    return true;
  }
  // `count` words, comma-separated (a comma after the last is let pass).
  bool Row(const std::string& section, const std::string& key, std::uint16_t* words, std::size_t count) {
    const Value* v = Find(section, key);
    if (!v) return false;
    std::string_view rest = v->text;
    if (rest.ends_with(',')) rest.remove_suffix(1);
    std::size_t n = 0;
    bool good = !rest.empty();
    while (good && !rest.empty()) {
      const std::size_t comma = rest.find(',');
      std::uint16_t word = 0;
      good = n < count && WholeNumber(rest.substr(0, comma), &word);
      if (good) words[n++] = word;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (comma != std::string_view::npos && rest.empty()) good = false;  // ",," at the end
    }
    if (!good || n != count) {
      Fail(LineText(v->line) + ": [" + section + "] " + key + " does not hold " + std::to_string(count) + " words");
      return false;
    }
    return true;
  }
  const std::string& reason() const { return reason_; }

 private:
  void Fail(const std::string& why) {
    // Only the first failure is kept, so the reason a reader sees is the earliest problem in the
    // order the fields are checked.
    if (reason_.empty()) reason_ = why;
  }
  const Sections& s_;
  std::string reason_;
};

}  // namespace

std::string FirmwareText(std::uint16_t firmware) {
  // Integer parts of the stored hundredths are joined: 305 gives "3" + "." + "0" + "5" = "3.05",
  // keeping the leading zero of the minor part.
  return std::to_string(firmware / 100) + "." + std::to_string(firmware % 100 / 10) + std::to_string(firmware % 10);
}

std::string TableChecksum(const std::vector<std::uint16_t>& words) {
  std::string bytes;
  bytes.reserve(2 * words.size());
  for (const std::uint16_t w : words) {
    // Each word adds its low byte first: 0x1234 adds 0x34 then 0x12, so the digest does not depend
    // on the machine's byte order.
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  }
  return qx::digest::Sha256Hex(bytes);
}

std::string ProfileChecksum(std::string_view body) { return qx::digest::Sha256Hex(body); }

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
    // The last row may be short. 300 words give Row000 to Row018, and the last row holds 300 - 18
    // * 16 = 12 words; the reader splits the table the same way from Words.
    for (std::size_t r = 0; r * kRowWords < p.table.size(); ++r)
      t += Line(RowName("Row", r, 3),
                WordsRow(&p.table[r * kRowWords], std::min(kRowWords, p.table.size() - r * kRowWords)));
  }
  // The body must end with a newline. ParseProfile finds the marker as "\n[CHECKSUM]\n" and hashes
  // everything up to and including that newline, which are the same bytes hashed here.
  t += "\n";
  return t + kChecksumSection + "\n" + kChecksumKey + ProfileChecksum(t) + "\n";
}

ProfileReading ParseProfile(std::string_view text) {
  ProfileReading r;
  const std::string marker = std::string("\n") + kChecksumSection + "\n";
  const std::size_t at = text.rfind(marker);
  if (at == std::string_view::npos) {
    r.reason = "the checksum line is missing (the file was cut, or is no station profile)";
    return r;
  }
  // The body keeps the newline before [CHECKSUM], matching the text ProfileText hashed. rfind
  // takes the last marker, so only the final checksum section counts.
  const std::string_view body = text.substr(0, at + 1);
  const std::string_view tail = text.substr(at + marker.size());
  const std::string expected = std::string(kChecksumKey) + ProfileChecksum(body);
  // The checksum line may end with or without a newline. Any other text after it, even one more
  // blank line, gets the file refused.
  if (tail != expected + "\n" && tail != expected) {
    r.reason = tail.starts_with(kChecksumKey) ? "the checksum does not match: the file was changed after it was saved"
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
  // The check is called before `&& ok`, so every field is still examined and filled after an
  // earlier failure; only the first reason is kept.
  ok = f.Word("STATION", "Firmware", &p.firmware) && ok;
  ok = f.Word("STATION", "CCD-Type", &p.ccdType) && ok;
  ok = f.Word("STATION", "Hardware-Type", &p.hardwareType) && ok;
  ok = f.Word("STATION", "Family", &p.family) && ok;
  for (const ParaField& field : ParaFields()) {
    long long v = 0;
    const bool wide = field.wide != nullptr;
    // Wide fields are read signed, as ProfileText writes them, and cast back, so -1 becomes
    // 0xFFFFFFFF, the unsigned value that was written.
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
  // Words is optional: without it the table stays empty and only the checksum is taken. The table
  // is read only when every field so far was good.
  if (ok && lin != sections.end() && lin->second.contains("Words")) {
    long long words = 0;
    ok = f.Number("LINEARISATION", "Words", 1, kMaxTableWords, &words);
    if (ok) {
      p.table.assign(static_cast<std::size_t>(words), 0);
      for (std::size_t row = 0; ok && row * kRowWords < p.table.size(); ++row)
        ok = f.Row("LINEARISATION", RowName("Row", row, 3), &p.table[row * kRowWords],
                   std::min(kRowWords, p.table.size() - row * kRowWords));
      // The table is refused unless its words hash to the stored Checksum field, a second check
      // beside the file checksum.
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

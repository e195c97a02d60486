// Writing INI text, the integer rule, and what a put may contain.
#include <cstdint>
#include <cstdio>

#include "platform/toolbox/ini_text.h"

namespace qx::ini {
namespace {

constexpr std::size_t kMaxKeyLength = 160;  // "key LineNNNNN = " + 80 stays within a line
// Leaves room for the two brackets, so a header line never exceeds kMaxLineLength.
constexpr std::size_t kMaxSectionLength = kMaxLineLength - 2;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool hasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// Where to end the next part: at most 80 characters, and where possible
// between two non-blanks, because reading trims the blanks around each part.
std::size_t partLength(std::string_view rest) {
  // Scans back from 80. If the 80th character is "x" and the 81st is a space, the cut moves to 79,
  // so both parts begin and end on non-blanks.
  if (rest.size() <= kMaxPartLength) return rest.size();
  for (std::size_t cut = kMaxPartLength; cut >= 1; --cut)
    if (!isBlank(rest[cut - 1]) && !isBlank(rest[cut])) return cut;
  // With no two adjacent non-blanks among the first 81 characters, the cut stays at 80.
  return kMaxPartLength;
}

void appendItem(std::string& out, const IniItem& item) {
  std::string_view value = item.value;
  // Values of up to 80 characters go on one line. A longer value becomes numbered parts that the
  // reader joins back into one item.
  if (value.size() <= kMaxPartLength) {
    out.append(item.key).append(" = ").append(value).append("\r\n");
    return;
  }
  for (unsigned number = 1; !value.empty(); ++number) {
    std::size_t n = partLength(value);
    char suffix[24];
    // The four-digit padding is what runPart demands, so part 1 is written as "key Line0001 =
    // ...".
    std::snprintf(suffix, sizeof suffix, " Line%04u = ", number);
    out.append(item.key).append(suffix).append(value.substr(0, n)).append("\r\n");
    value.remove_prefix(n);
  }
}

}  // namespace

std::string format(const IniFile& ini) {
  std::string out;
  for (const auto& section : ini.sections) {
    out.append("[").append(section.name).append("]\r\n");
    for (const auto& item : section.items) appendItem(out, item);
    // The reader skips this empty line like any other.
    out.append("\r\n");
  }
  return out;
}

IntValue parseInt(std::string_view text) {
  text = trim(text);
  if (text.empty()) return {IntStatus::kEmpty, 0};
  bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  // A lone sign such as "-" is invalid, not empty.
  if (text.empty()) return {IntStatus::kInvalid, 0};
  // The negative limit is one larger, so "-2147483648" is valid while "2147483648" is not. The
  // bound is checked after every digit, so the 64-bit magnitude cannot overflow.
  const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return {IntStatus::kInvalid, 0};
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return {IntStatus::kInvalid, 0};
  }
  return {IntStatus::kValid, static_cast<int>(negative ? -magnitude : magnitude)};
}

bool writableSection(std::string_view name) {
  return name.size() <= kMaxSectionLength && !hasLineEnd(name);
}

bool writableKey(std::string_view key) {
  std::string_view name = trim(key);
  // A key that contains '=' or starts with ';' or '[' would read back as a different split, a
  // comment or a header. The length cap applies to the untrimmed key.
  return !name.empty() && key.size() <= kMaxKeyLength && !hasLineEnd(key) &&
         key.find('=') == key.npos && name.front() != ';' && name.front() != '[';
}

bool writableValue(std::string_view value) { return !hasLineEnd(value); }

}  // namespace qx::ini

// Formatting and checking audit lines.
#include "audit/audit_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/digest.h"

namespace qx::audit {
namespace {

// Both tags begin with a tab, so each also separates its field from the one before; each is
// followed by exactly kHashDigits hex characters.
constexpr std::string_view kHashTag = "\thash=";
constexpr std::string_view kPrevTag = "\tprev=";

// Backslash is doubled first so an escape can never be mistaken for raw text; tab, newline and CR
// become \t \n \r, and other control bytes and DEL become \xNN, e.g. byte 0x01 becomes \x01, so a
// value never holds a field separator or ends the line.
std::string Escape(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          // Five bytes: backslash, x, two hex digits and the terminating null.
          std::array<char, 5> hex{};
          std::snprintf(hex.data(), hex.size(), "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += hex.data();
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Accepts exactly 64 characters from 0-9 and a-f; an uppercase digit fails.
bool IsHash(std::string_view text) {
  return text.size() == kHashDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The line's own hash field, when its end has the form of one.
bool OwnHash(std::string_view line, std::string_view* hash, std::string_view* body) {
  if (line.size() < kHashTag.size() + kHashDigits) return false;
  // The hash field must be the last 70 characters, the 6-character tag plus 64 digits; for a
  // 100-character line the tag starts at 30.
  const std::size_t at = line.size() - kHashDigits - kHashTag.size();
  if (line.substr(at, kHashTag.size()) != kHashTag) return false;
  *hash = line.substr(at + kHashTag.size());
  *body = line.substr(0, at);
  return IsHash(*hash);
}

// The failing 1-based line number is also stored as the count checked, so the count includes the
// broken line.
Verdict Broken(std::size_t line, std::string reason) {
  Verdict v;
  v.intact = false;
  v.lines = line;
  v.brokenLine = line;
  v.reason = std::move(reason);
  return v;
}

}  // namespace

// The 64 zeros are built once and returned by reference.
const std::string& FirstPrev() {
  static const std::string zeros(kHashDigits, '0');
  return zeros;
}

std::string ChangesText(const std::vector<Change>& changes) {
  // No changes gives "-", so the field is never empty.
  if (changes.empty()) return "-";
  std::string text;
  for (const Change& c : changes) {
    if (!text.empty()) text += "; ";
    // Two changes give "A 1 -> 2; B 3 -> 4".
    text += c.field + " " + c.before + " -> " + c.after;
  }
  return text;
}

std::string FormatLine(const Entry& e, const std::string& prev) {
  // The fields keep a fixed order and prev goes in unescaped; the body ends with prev, and the
  // hash covers exactly this body, so OwnHash and VerifyText split the line at the same place.
  std::string body = "time=" + Escape(e.time) + "\toperator=" + Escape(e.who) + "\thost=" + Escape(e.host) +
                     "\tport=" + Escape(e.port) + "\tsensor=" + Escape(e.sensor) + "\twrite=" + Escape(e.write) +
                     "\tchanges=" + Escape(ChangesText(e.changes)) + "\toutcome=" + Escape(e.outcome) +
                     std::string(kPrevTag) + prev;
  return body + std::string(kHashTag) + qx::digest::Sha256Hex(body);
}

std::string HashToChain(const std::string& lastLine) {
  // An empty last line starts the chain from the zeros.
  if (lastLine.empty()) return FirstPrev();
  std::string_view hash, body;
  if (OwnHash(lastLine, &hash, &body)) return std::string(hash);
  // A line without a valid hash field is hashed whole, so appending still goes on after damage
  // while VerifyText stops at that line.
  return qx::digest::Sha256Hex(lastLine);
}

Verdict VerifyText(const std::string& text) {
  Verdict verdict;
  std::string expectedPrev = FirstPrev();
  std::size_t start = 0, number = 0;
  // Each line must pass its own hash and carry the hash of the line before; the value carried
  // forward is each line's own hash field.
  while (start < text.size()) {
    ++number;
    const std::size_t nl = text.find('\n', start);
    const std::string_view line =
        std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string_view hash, body;
    // An empty line, for example from two newlines in a row, breaks the log.
    if (line.empty()) return Broken(number, "empty line");
    if (!OwnHash(line, &hash, &body)) return Broken(number, "no hash at the end of the line (cut short or not written by the program)");
    if (qx::digest::Sha256Hex(body) != hash) return Broken(number, "the line's text does not match its hash (edited)");
    // prev must fill the last 70 characters of the body, tag plus 64 digits; prevAt is npos when
    // the body is shorter.
    const std::size_t prevAt = body.size() >= kPrevTag.size() + kHashDigits
                                   ? body.size() - kHashDigits - kPrevTag.size()
                                   : std::string_view::npos;
    if (prevAt == std::string_view::npos || body.substr(prevAt, kPrevTag.size()) != kPrevTag)
      return Broken(number, "no hash of the line before");
    if (body.substr(prevAt + kPrevTag.size()) != expectedPrev)
      return Broken(number, number == 1 ? "the log does not start here (lines before it removed)"
                                        : "the chain breaks here (a line before it removed, inserted or moved)");
    // A last line without a newline is reported only after its hash and chain have passed.
    if (nl == std::string::npos) return Broken(number, "the line has no end (the file was cut)");
    expectedPrev = std::string(hash);
    start = nl + 1;
  }
  // Every line passed; an empty text gives an intact verdict with 0 lines.
  verdict.lines = number;
  return verdict;
}

}  // namespace qx::audit

// The spool's files as bytes.
#include "publish/spool_format.h"

#include <charconv>
#include <cstring>

namespace {

// Every spool line must begin with exactly these bytes, and its seq is read straight after them,
// so a line with a space or another first key yields no seq.
constexpr std::string_view kHead = "{\"seq\":";

// A decimal number filling all of `text`; none for anything else.
std::optional<std::uint64_t> WholeNumber(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // Empty text, a sign, trailing bytes, or digits too large for 64 bits all give none.
  if (ec != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint64_t> SpoolLineSeq(std::string_view line) {
  if (!line.starts_with(kHead)) return std::nullopt;
  const char* begin = line.data() + kHead.size();
  const char* end = line.data() + line.size();
  std::uint64_t seq = 0;
  const auto [stop, ec] = std::from_chars(begin, end, seq);
  // The number must end inside the line at ',' or '}', so a line cut right after its digits is
  // refused. Seq 0 is refused too, since 0 stands for none here. For example, {"seq":42,"t":1}
  // gives 42.
  if (ec != std::errc() || stop == begin || stop == end || seq == 0) return std::nullopt;
  if (*stop != ',' && *stop != '}') return std::nullopt;
  return seq;
}

SpoolSegmentParse ParseSpoolSegment(std::string_view bytes, std::uint64_t nameSeq) {
  SpoolSegmentParse r;
  const auto problem = [&r](std::string what) {
    // Every problem is counted, but only the first kMaxProblems keep their text. r.lines is
    // already incremented, so line numbers start at 1.
    if (r.problems.size() < SpoolSegmentParse::kMaxProblems) r.problems.push_back({r.lines, std::move(what)});
    ++r.problemCount;
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    const void* found = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    // Bytes after the last newline stay outside wholeBytes, and Open cuts the file back to that
    // length.
    if (!found) break;  // a torn tail
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    ++r.lines;
    const std::optional<std::uint64_t> seq = SpoolLineSeq(bytes.substr(at, end - at));
    at = end + 1;
    r.wholeBytes = at;
    ++r.linesAfterLast;
    if (!seq) {
      problem("no seq at its start");
    } else if (*seq < nameSeq) {
      problem("seq " + std::to_string(*seq) + " is below the segment's first, " + std::to_string(nameSeq));
    } else if (r.lastSeq != 0 && *seq <= r.lastSeq) {
      problem("seq " + std::to_string(*seq) + " does not follow seq " + std::to_string(r.lastSeq));
    } else {
      if (r.firstSeq == 0) r.firstSeq = *seq;
      r.lastSeq = *seq;
      ++r.seqLines;
      // linesAfterLast counts damaged whole lines since the last good seq.
      r.linesAfterLast = 0;
    }
  }
  return r;
}

std::uint64_t SpoolSegmentHighestSeq(const SpoolSegmentParse& segment, std::uint64_t nameSeq) {
  // With lastSeq 57 and 2 damaged lines after it, the result is 59. With no good line, name seq
  // 100 and 3 lines, it is 99+3=102. The sum saturates at UINT64_MAX.
  const std::uint64_t base = segment.lastSeq != 0 ? segment.lastSeq : (nameSeq > 0 ? nameSeq - 1 : 0);
  const std::uint64_t after = segment.linesAfterLast;
  return after > UINT64_MAX - base ? UINT64_MAX : base + after;
}

std::string SpoolProblemText(const SpoolLineProblem& problem) {
  return "line " + std::to_string(problem.line) + ": " + problem.what;
}

AckedMarkParse ParseAckedMark(std::string_view bytes) {
  AckedMarkParse r;
  std::string_view digits = bytes;
  // One trailing newline is accepted, matching what AckedMarkText writes.
  if (digits.ends_with('\n')) digits.remove_suffix(1);
  r.seq = WholeNumber(digits);
  if (!r.seq) r.error = "the acknowledged mark is no number";
  return r;
}

std::string AckedMarkText(std::uint64_t seq) { return std::to_string(seq) + "\n"; }

std::string SpoolSegmentName(std::uint64_t firstSeq) {
  std::string name(kSpoolNameDigits, '0');
  const std::string digits = std::to_string(firstSeq);
  // The number is right-aligned over zeros, so 1 becomes 0…01 and names sort in seq order.
  name.replace(kSpoolNameDigits - digits.size(), digits.size(), digits);
  return name + std::string(kSpoolSuffix);
}

std::uint64_t SpoolSegmentNameSeq(std::string_view name) {
  // 0 means not a segment, so Open skips the mark file, temporaries and a name of all zeros.
  if (name.size() != kSpoolNameDigits + kSpoolSuffix.size() || !name.ends_with(kSpoolSuffix)) return 0;
  return WholeNumber(name.substr(0, kSpoolNameDigits)).value_or(0);
}

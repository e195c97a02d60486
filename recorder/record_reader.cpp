// Reading a record file back.
#include "recorder/record_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <string_view>

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Lines of the bytes.  A line longer than the limit is handed out as
// `overlong` (its text cut), so one endless line cannot fill the memory.
// Bytes past the byte cap are not looked at; the line the cap cuts off is
// dropped, as its last number may be cut too.
class LineReader {
 public:
  LineReader(std::string_view bytes, const RecordLimits& limits)
      : capped_(bytes.size() > limits.maxBytes),
        bytes_(capped_ ? bytes.substr(0, static_cast<std::size_t>(limits.maxBytes)) : bytes),
        maxLine_(limits.maxLineLength) {}

  // False at the end of the bytes or at the byte cap.
  bool Next(std::string* line, bool* overlong) {
    line->clear();
    *overlong = false;
    if (pos_ >= bytes_.size()) return false;
    std::size_t end = bytes_.find('\n', pos_);
    if (end == std::string_view::npos) {
      if (capped_) return false;
      end = bytes_.size();
    }
    const std::string_view text = bytes_.substr(pos_, end - pos_);
    pos_ = end + 1;
    *overlong = text.size() > maxLine_;
    line->assign(text.substr(0, maxLine_));
    return true;
  }
  bool capped() const { return capped_; }

 private:
  bool capped_;
  std::string_view bytes_;
  std::size_t maxLine_;
  std::size_t pos_ = 0;
};

std::string WithoutCr(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// µ as the recorder writes it: the byte 0xB5 (UTF-8 "µ" becomes that byte).
std::string SingleByteMu(std::string s) {
  for (std::size_t at = s.find("\xC2\xB5"); at != std::string::npos; at = s.find("\xC2\xB5", at))
    s.replace(at, 2, "\xB5");
  return s;
}

template <class T>
bool Number(const std::string& text, T* value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *value);
  return r.ec == std::errc() && r.ptr == end;
}

// "Key:\tvalue" with the expected key: the value.
bool KeyValue(const std::string& line, const char* key, std::string* value) {
  const std::string prefix = std::string(key) + ":\t";
  const std::string normal = SingleByteMu(line);
  if (normal.compare(0, prefix.size(), prefix) != 0) return false;
  *value = normal.substr(prefix.size());
  return true;
}

constexpr std::array<const char*, 6> kKeys = {"Date", "Time", "Time-Increment[s]",
                                              "Number of Samples", "Offset-Value [\xB5m]",
                                              "Slope-Value [\xB5m/pixel]"};
constexpr const char* kColumns = "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]";

// One header line into its field; false when it is not that line.
bool HeaderField(std::size_t index, const std::string& value, RecordHeader* h) {
  switch (index) {
    case 0: h->date = value; return true;
    case 1: h->time = value; return true;
    case 2: return Number(value, &h->increment);
    case 3: return Number(value, &h->samples);
    case 4: return Number(value, &h->offsetUm);
    default: return Number(value, &h->slopeUmPerPixel);
  }
}

std::string Quoted(const char* key) {
  std::string k = key;
  for (std::size_t at = k.find('\xB5'); at != std::string::npos; at = k.find('\xB5', at + 2))
    k.replace(at, 1, "\xC2\xB5");  // shown on screen as UTF-8
  return "\"" + k + ":\"";
}

RecordReadResult Refused(std::string message) { return {false, false, 0, 0, std::move(message)}; }

// Lines 1-7; an empty result when they are all there and right.
std::string ReadHeader(LineReader& lines, RecordHeader* h) {
  std::string line, value;
  bool overlong = false;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (!lines.Next(&line, &overlong))
      return i == 0 ? "The file is empty." : "The file ends inside its header, after line " +
                                                 std::to_string(i) + ".";
    line = WithoutCr(line);
    if (overlong || line.find('\0') != std::string::npos || !KeyValue(line, kKeys[i], &value)) {
      if (i == 0) return "This is not a record file: it does not begin with \"Date:\".";
      return "This is not a record file, or its header is damaged: line " + std::to_string(i + 1) +
             " should begin with " + Quoted(kKeys[i]) + ".";
    }
    if (!HeaderField(i, value, h))
      return "The header is damaged: line " + std::to_string(i + 1) + " holds no number.";
  }
  if (!lines.Next(&line, &overlong))
    return "The file ends inside its header, after line 6.";
  if (WithoutCr(line) != kColumns)
    return "The header is damaged: line 7 should name the columns M-VALUE to M-VAL[um].";
  return {};
}

// "a\tb\tc\td\te" with five whole numbers.
bool DataLine(const std::string& line, RecordSample* s) {
  std::array<std::int32_t*, 5> fields = {&s->mvalue, &s->ledge, &s->redge, &s->edges, &s->um};
  std::size_t start = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t tab = line.find('\t', start);
    const bool last = i + 1 == fields.size();
    if (last != (tab == std::string::npos)) return false;
    const std::string text = line.substr(start, last ? std::string::npos : tab - start);
    if (!Number(text, fields[i])) return false;
    start = tab + 1;
  }
  return true;
}

std::string Summary(const RecordReadResult& r, std::size_t samples, const RecordLimits& limits) {
  std::string message;
  if (r.partial)
    message = "Only the first " + std::to_string(samples) + " samples were read: the file is larger" +
              " than the viewer takes (" + std::to_string(limits.maxSamples) + " samples, " +
              std::to_string(limits.maxBytes / (1024 * 1024)) + " MiB).";
  if (r.damagedLines > 0) {
    if (!message.empty()) message += " ";
    message += std::to_string(r.damagedLines) + (r.damagedLines == 1 ? " damaged line" : " damaged lines") +
               " skipped (the first is line " + std::to_string(r.firstDamagedLine) + ").";
  }
  return message;
}

}  // namespace

RecordReadResult ParseRecord(std::string_view bytes, RecordHeader* header, std::vector<RecordSample>* samples,
                             const RecordLimits& limits) {
  *header = RecordHeader{};
  samples->clear();
  LineReader lines(bytes, limits);
  if (std::string why = ReadHeader(lines, header); !why.empty()) return Refused(why);
  RecordReadResult result{true, false, 0, 0, {}};
  std::string line;
  bool overlong = false;
  std::uint32_t ordinal = 0;
  for (std::size_t number = 8; lines.Next(&line, &overlong); ++number) {
    line = WithoutCr(line);
    RecordSample s{};
    if (line.empty() && !overlong) continue;
    s.ordinal = ++ordinal;
    if (overlong || !DataLine(line, &s)) {
      if (result.damagedLines++ == 0) result.firstDamagedLine = number;
      continue;
    }
    if (samples->size() == limits.maxSamples) {
      result.partial = true;
      break;
    }
    samples->push_back(s);
  }
  result.partial = result.partial || lines.capped();
  result.message = Summary(result, samples->size(), limits);
  return result;
}

// Read, then parse: at most one byte past the cap is read, which tells
// ParseRecord that the file goes on.
RecordReadResult ReadRecordFile(const std::string& path, RecordHeader* header,
                                std::vector<RecordSample>* samples, const RecordLimits& limits) {
  *header = RecordHeader{};
  samples->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refused("The file cannot be opened.");
  std::string bytes;
  std::vector<char> chunk(kChunk);
  while (bytes.size() <= limits.maxBytes) {
    const std::uint64_t room = limits.maxBytes + 1 - bytes.size();
    in.read(chunk.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), room)));
    if (in.gcount() <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  return ParseRecord(bytes, header, samples, limits);
}

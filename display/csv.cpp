// CSV text.
#include "display/csv.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"

std::string CsvField(const std::string& text) {
  // Text without a comma, quote, CR or LF is returned as it is. a"b becomes "a""b" and a,b becomes
  // "a,b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// An empty list gives a line that holds only CR LF.
std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + "\r\n";
}

std::string CsvNumber(double value) {
  char text[32];
  // to_chars with no format gives the shortest text that reads back as the same double, so 0.1 is
  // written as 0.1.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string CsvText(const std::string& raw) {
  std::string out;
  for (unsigned char c : raw) {
    // Control bytes, including tab and DEL, are dropped before the trim, so only spaces are
    // trimmed.
    if (c < 0x20 || c == 0x7F) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A Latin-1 byte becomes two UTF-8 bytes: 0xB5 becomes 0xC2 0xB5.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  const auto first = out.find_first_not_of(' ');
  // Text of nothing but spaces gives an empty field.
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string CsvNow() {
  // DateStr is MM-DD-YYYY.
  const std::string date = DateStr();
  // A date text of any other length is passed through as it is, ahead of the time.
  if (date.size() != 10) return date + " " + TimeStr();
  // Reorders characters 6..9, 0..1 and 3..4 of the MM-DD-YYYY text into YYYY-MM-DD.
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + " " + TimeStr();
}

// Written beside the target and renamed over it, so a failed write leaves
// any earlier file as it was.
int WriteCsvFile(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return -1;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // On any failure of write, close or rename, the partial file is removed and -1 is returned.
  if (std::fclose(f) != 0 || !written || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    return -1;
  }
  return 0;
}

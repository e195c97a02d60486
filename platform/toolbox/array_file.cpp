// Numbers as ASCII text: ArrayToFile and FileToArray.
//
// Writing: integers in decimal; reals in the shortest form that reads back
// as the same value (a float is written as its exact double value, so a
// float k/1024 shows all its digits), plain decimal between 1e-5 and 1e15,
// with an exponent outside.
//
// Reading: numbers are separated by white space and/or commas.  Integer
// types take optionally signed decimal integers within the type's range
// (VAL_UNSIGNED_SHORT_INTEGER: 0..65535); a number outside the range, a
// fraction or any other text fails the read.  Numbers after the first
// `count` are not looked at.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/files.h"
#include "platform/toolbox/read_open.h"
#include "platform/toolbox/write_all.h"

namespace {

constexpr int kCannotOpen = -1;  // the file cannot be opened, read or written
constexpr int kTooFewNumbers =
    -2;  // fewer than count numbers, or one that is not a number of the type
constexpr int kBadArgument = -3;
constexpr std::size_t kMaxToken = 400;
constexpr std::size_t kMaxErrorText = 40;  // of a bad number, in ArrayReadError

std::size_t sizeOf(int dataType) {
  switch (dataType) {
    case VAL_INTEGER: return sizeof(std::int32_t);
    case VAL_SHORT_INTEGER: return sizeof(std::int16_t);
    case VAL_UNSIGNED_SHORT_INTEGER: return sizeof(std::uint16_t);
    case VAL_FLOAT: return sizeof(float);
    case VAL_DOUBLE: return sizeof(double);
    default: return 0;
  }
}

void appendReal(std::string& out, double v) {
  std::array<char, 400> buf;
  const double mag = std::fabs(v);
  auto format = (v == 0.0 || (mag >= 1e-5 && mag < 1e15)) ? std::chars_format::fixed
                                                          : std::chars_format::scientific;
  auto result = std::isfinite(v) ? std::to_chars(buf.data(), buf.data() + buf.size(), v, format)
                                 : std::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.append(buf.data(), result.ptr);
}

void appendNumber(std::string& out, const void* array, int dataType, std::size_t i) {
  switch (dataType) {
    case VAL_INTEGER: out += std::to_string(static_cast<const std::int32_t*>(array)[i]); break;
    case VAL_SHORT_INTEGER:
      out += std::to_string(static_cast<const std::int16_t*>(array)[i]);
      break;
    case VAL_UNSIGNED_SHORT_INTEGER:
      out += std::to_string(static_cast<const std::uint16_t*>(array)[i]);
      break;
    case VAL_FLOAT: appendReal(out, static_cast<const float*>(array)[i]); break;
    default: appendReal(out, static_cast<const double*>(array)[i]); break;
  }
}

template <typename T>
bool parseAs(std::string_view token, T& out) {
  if (token.size() > 1 && token.front() == '+' && token[1] != '-') token.remove_prefix(1);
  if constexpr (std::is_floating_point_v<T>) {
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    return ec == std::errc() && end == token.data() + token.size();
  } else {
    long long v = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec != std::errc() || end != token.data() + token.size()) return false;
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
    return true;
  }
}

// White space and commas, as a table: one look-up a byte.
constexpr std::array<bool, 256> kSeparators = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f', ','}) table[c] = true;
  return table;
}();

bool isSeparator(char c) { return kSeparators[static_cast<unsigned char>(c)]; }

// Takes the first `count` numbers of text fed in any number of pieces into
// `values`; on failure `error` says why and where.  No file access here.
template <typename T>
class NumberScanner {
 public:
  NumberScanner(std::size_t count, std::vector<T>& values, ArrayReadError& error)
      : count_(count), values_(values), error_(error) {}

  // True once the count is reached or a bad number was found: the rest
  // need not be read.
  bool done() const { return bad_ || values_.size() >= count_; }
  std::size_t line() const { return line_; }

  // `last`: nothing follows these bytes, so a number at their end is whole.
  void feed(std::string_view bytes, bool last = false) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // Runs of separators and of the rest, each taken with one search rather
    // than a test per character.
    const auto separator = [](char c) { return isSeparator(c); };
    const auto other = [](char c) { return !isSeparator(c); };
    while (at != end && !done()) {
      if (isSeparator(*at)) {
        takeToken();
        const char* const stop = std::find_if(at, end, other);
        line_ += static_cast<std::size_t>(std::count(at, stop, '\n'));
        at = stop;
        continue;
      }
      // No number is longer than kMaxToken: a token past it is taken at
      // once rather than read on through a file without separators (binary
      // data, a device that never ends).
      const std::size_t room = kMaxToken + 1 - token_.size();
      const char* const limit = at + std::min(static_cast<std::size_t>(end - at), room);
      const char* const stop = std::find_if(at, limit, separator);
      // A number wholly in these bytes is read where it stands; only one
      // cut by the end of a piece is copied until the next piece.
      if (token_.empty() && (stop != end || last)) {
        take(std::string_view(at, static_cast<std::size_t>(stop - at)), line_);
        at = stop;
        continue;
      }
      if (token_.empty()) tokenLine_ = line_;
      token_.append(at, stop);
      at = stop;
      if (token_.size() > kMaxToken) takeToken();
    }
  }

  // 0, or kTooFewNumbers with `error` set.
  int finish() {
    takeToken();
    if (bad_) return kTooFewNumbers;
    if (values_.size() < count_) {
      error_ = {ArrayReadError::Kind::TooFew, values_.size(), line_, {}};
      return kTooFewNumbers;
    }
    return 0;
  }

 private:
  void takeToken() {
    take(token_, tokenLine_);
    token_.clear();
  }
  // One number's text, begun on `line`.
  void take(std::string_view token, std::size_t line) {
    if (token.empty() || done()) return;
    T v{};
    if (token.size() > kMaxToken || !parseAs(token, v)) {
      bad_ = true;
      error_ = {ArrayReadError::Kind::BadNumber, values_.size(), line, std::string(token.substr(0, kMaxErrorText))};
    }
    values_.push_back(v);
  }

  std::size_t count_;
  std::vector<T>& values_;
  ArrayReadError& error_;
  std::string token_;
  std::size_t line_ = 1;       // the line being read
  std::size_t tokenLine_ = 1;  // the line the token began on
  bool bad_ = false;
};

// Reads the first `count` numbers of the file into `values`.
template <typename T>
int readNumbers(int fd, std::size_t count, std::vector<T>& values, ArrayReadError& error) {
  NumberScanner<T> scanner(count, values, error);
  std::array<char, 65536> chunk;
  while (!scanner.done()) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = {ArrayReadError::Kind::CannotRead, values.size(), scanner.line(), {}};
      return kCannotOpen;
    }
    if (n == 0) break;
    scanner.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
  }
  return scanner.finish();
}

template <typename T>
int parseInto(std::string_view text, void* array, std::size_t count, ArrayReadError& error) {
  std::vector<T> values;
  // At most one number per two bytes: one allocation for the lot.
  values.reserve(std::min(count, text.size() / 2 + 1));
  NumberScanner<T> scanner(count, values, error);
  scanner.feed(text, true);
  const int rc = scanner.finish();
  if (rc == 0) std::copy(values.begin(), values.end(), static_cast<T*>(array));
  return rc;
}

template <typename T>
int readInto(const char* path, void* array, std::size_t count, ArrayReadError& error) {
  int fd = qx::toolbox::openRegularForReading(path);
  if (fd < 0) {
    error = {ArrayReadError::Kind::CannotRead, 0, 0, {}};
    return kCannotOpen;
  }
  std::vector<T> values;
  int rc = readNumbers(fd, count, values, error);
  ::close(fd);
  if (rc == 0) std::copy(values.begin(), values.end(), static_cast<T*>(array));
  return rc;
}

}  // namespace

std::string ArrayToText(const void* array, int dataType, std::size_t count, int columns, int separator) {
  const char sep = separator == VAL_SEP_BY_TAB ? '\t' : ',';
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    appendNumber(text, array, dataType, i);
    bool lineEnd = (i + 1) % static_cast<std::size_t>(columns) == 0 || i + 1 == count;
    text.append(lineEnd ? "\r\n" : std::string(1, sep));
  }
  return text;
}

int ArrayToFile(const char* path, const void* array, int dataType, std::size_t count, int columns,
                int separator, int append) {
  if (!path || (count > 0 && !array) || sizeOf(dataType) == 0 || columns < 1 ||
      (separator != VAL_SEP_BY_TAB && separator != VAL_SEP_BY_COMMA))
    return kBadArgument;
  const std::string text = ArrayToText(array, dataType, count, columns, separator);
  const int mode = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(path, mode, 0666);
  if (fd < 0) return kCannotOpen;
  bool ok = append ? qx::toolbox::appendAll(fd, text) : qx::toolbox::writeAll(fd, text);
  if (::close(fd) != 0) ok = false;
  return ok ? 0 : kCannotOpen;
}

int FileToArray(const char* path, void* array, int dataType, std::size_t count,
                ArrayReadError* error) {
  ArrayReadError ignored;
  ArrayReadError& err = error ? *error : ignored;
  err = {};
  if (!path || (count > 0 && !array)) return kBadArgument;
  switch (dataType) {
    case VAL_INTEGER: return readInto<std::int32_t>(path, array, count, err);
    case VAL_SHORT_INTEGER: return readInto<std::int16_t>(path, array, count, err);
    case VAL_UNSIGNED_SHORT_INTEGER: return readInto<std::uint16_t>(path, array, count, err);
    case VAL_FLOAT: return readInto<float>(path, array, count, err);
    case VAL_DOUBLE: return readInto<double>(path, array, count, err);
    default: return kBadArgument;
  }
}

int TextToArray(std::string_view text, void* array, int dataType, std::size_t count,
                ArrayReadError* error) {
  ArrayReadError ignored;
  ArrayReadError& err = error ? *error : ignored;
  err = {};
  if (count > 0 && !array) return kBadArgument;
  switch (dataType) {
    case VAL_INTEGER: return parseInto<std::int32_t>(text, array, count, err);
    case VAL_SHORT_INTEGER: return parseInto<std::int16_t>(text, array, count, err);
    case VAL_UNSIGNED_SHORT_INTEGER: return parseInto<std::uint16_t>(text, array, count, err);
    case VAL_FLOAT: return parseInto<float>(text, array, count, err);
    case VAL_DOUBLE: return parseInto<double>(text, array, count, err);
    default: return kBadArgument;
  }
}

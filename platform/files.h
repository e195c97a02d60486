// File helpers: the program's directory, path joining, file information and
// attributes, deletion, numbers written to and read from text files, and the
// date and time as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::files {
// Makes GetProjectDir answer `directory` instead of the executable's
// directory; "" restores it.  Lets a test run the program in a directory of
// its own (settings file, record file, panel file).
void setProjectDir(const std::string& directory);
}  // namespace qx::files

// Directory of the executable (no trailing separator), at most 260 bytes.
int GetProjectDir(char* directory);
// directory + '/' + name into path (at most 260 bytes with the zero);
// negative and an empty path if it would be longer.
int MakePathname(const char* directory, const char* fileName, char* path);
// 1 when the file exists (size in *size if not null), 0 when it does not or
// is a directory, negative on another error.
int GetFileInfo(const char* path, long* size);
// Attributes: -1 leaves one as it is.  On Linux "hidden" is kept in the
// extended attribute user.qx.hidden (a leading dot would rename the file);
// read-only clears the write bits; system and archive are recorded in
// user.qx.system / user.qx.archive.  Where the file system has no user
// extended attributes, setting those three fails (negative result).
int SetFileAttrs(const char* path, int readOnly, int system, int hidden, int archive);
int GetFileAttrs(const char* path, int* readOnly, int* system, int* hidden, int* archive);
// 0 on success, negative when the file could not be deleted.
int CVI_DeleteFile(const char* path);

enum ArrayDataType : int { VAL_INTEGER = 1, VAL_SHORT_INTEGER, VAL_UNSIGNED_SHORT_INTEGER,
                           VAL_FLOAT, VAL_DOUBLE };
constexpr int VAL_ASCII = 0;
constexpr int VAL_SEP_BY_TAB = 1;
constexpr int VAL_SEP_BY_COMMA = 2;
constexpr int VAL_APPEND = 1;
constexpr int VAL_TRUNCATE = 0;

// Appends `count` raw bytes to the file, creating it when missing.  All or
// nothing: a write that fails part-way leaves the file as it was.  0 or
// negative.
int AppendToFile(const char* path, const char* bytes, std::size_t count);

// The text ArrayToFile writes (a valid data type, columns at least 1).
std::string ArrayToText(const void* array, int dataType, std::size_t count, int columns, int separator);
// Writes `count` numbers as ASCII text, `columns` per line separated by the
// separator, each line ended by CR LF; appends or truncates.  Reals are
// written in the shortest form that reads back as the same value.  An append
// that fails part-way leaves the file as it was.  0 or negative.
int ArrayToFile(const char* path, const void* array, int dataType, std::size_t count,
                int columns, int separator, int append);
// Why and where FileToArray failed, for a message that points the reader
// of the file at the spot.
struct ArrayReadError {
  enum class Kind { None, CannotRead, TooFew, BadNumber };
  Kind kind = Kind::None;
  std::size_t index = 0;  // 0-based number of the bad one; TooFew: how many were found
  std::size_t line = 0;   // 1-based line of the bad number; TooFew: lines read
  std::string text;       // BadNumber: the text found (at most 40 characters)
};

// Reads the first `count` numbers (ASCII, separated by white space or
// commas) into the array.  Integer types take whole decimal numbers within
// the type's range only (unsigned short: 0..65535).  0 on success; negative
// when the file cannot be read, or a number before the count-th is missing,
// not a number or out of range (the array is then unchanged); `error`, when
// given, then says why and where.
int FileToArray(const char* path, void* array, int dataType, std::size_t count,
                ArrayReadError* error = nullptr);
// The same rules over text in memory: a pure function of the bytes (the
// reader of FileToArray).  0, or negative with `error` set; CannotRead never.
int TextToArray(std::string_view text, void* array, int dataType, std::size_t count,
                ArrayReadError* error = nullptr);

// "MM-DD-YYYY" and "HH:MM:SS" of the clock's current local date and time.
const char* DateStr();
const char* TimeStr();

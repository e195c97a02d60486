// INI text files: sections of "key = value" lines.
//
// Written: CR LF line ends, "[Section]", "key = value", one empty line after
// every section, sections and keys in the order first put (no sorting); a put
// to an existing key (matched as on lookup) replaces it in place.  Values
// longer than 80 characters become items "key Line0001", "key Line0002", ...
// Writing goes to a temporary file "ini$$<n>.TMP" in the same directory that
// then replaces the target, so a failed write never leaves half a file.
//
// Read: lines end at CR, LF, CR LF, LF CR or a zero byte; only the first 255
// characters of a line count; blank lines and lines starting with ';' are
// skipped; "[name]" (only white space after the last ']') opens a section;
// other lines with '=' are items; anything else, and items before the first
// section, are ignored.  Lookup ignores case and surrounding blanks; the
// first section of a name and the first key of a name win.
#pragma once

#include <string>

struct IniFile;
using IniText = IniFile*;

// A new empty object (sorting must be 0: items keep their order).
IniText Ini_New(int sorting);
void Ini_Dispose(IniText ini);
// 0, or negative for an unknown handle or text that would not read back as
// put (a line break anywhere; in the key '=', or a leading ';' or '[').
int Ini_PutInt(IniText ini, const char* section, const char* key, long value);
int Ini_PutString(IniText ini, const char* section, const char* key, const char* value);
// 0 on success, negative when the file could not be written; the old file is
// then left as it was.  A target without write permission is not replaced.
int Ini_WriteToFile(IniText ini, const char* path);
// 0 on success (the object then holds the file's content), negative when the
// file cannot be opened or read, is no regular file (a directory, a named
// pipe, a device) or is larger than 2 MiB (the object is unchanged).
int Ini_ReadFromFile(IniText ini, const char* path);
// >0 and *value set: the key holds an integer (blanks, optional sign, digits,
// blanks, within 32 bits).  0: section or key missing, or the value is empty.
// <0: the value is not such an integer.
int Ini_GetInt(IniText ini, const char* section, const char* key, int* value);
// >0 and *value set when the key exists (a "key LineNNNN" run is joined);
// 0 when missing.
int Ini_GetString(IniText ini, const char* section, const char* key, std::string* value);

// Parameter files: both sets of the record in the sections "PARA0" and
// "PARA1" of an INI text file, under the fields' names.  ParseParaFile and
// FormatParaFile are pure functions of bytes and records; the file
// functions read the bytes (a regular file of at most 2 MiB) or replace the
// file atomically (platform/toolbox/ini_file_io.h) around them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "com232/parameter.h"
#include "com232/parameter_fields.h"

struct IniFile;

// Writes both sets; 0 when the file was written, negative when not.
int SendParaToFileI(const ParameterRecord& record, const char* path);
// Reads both sets into the record.  Only while an identified sensor's family
// (HWTYPE) is 1 or 3; keys that are missing or not integers leave their field.
// 0, or negative when the file cannot be read (missing, no regular file, too
// large): the record is then unchanged.
int ReadParaFromFileI(ParameterRecord& record, const char* path);

// Per field of ParaFields(), what reading it gave: above 0 read, 0 missing
// (or empty), below 0 not an integer.
using ParaFileResults = std::array<int, kParaFieldCount>;
// Reads every field the file holds into `record`, whatever sensor is
// connected, and tells per field how it went.  Negative when the file cannot
// be read (the record is then unchanged and every result 0).
int ReadParaFileFields(const char* path, ParameterRecord& record, ParaFileResults& results);

// A field the file holds but not as a whole number.
struct ParaFileProblem {
  std::size_t line;     // the file's line, from 1
  std::string section;  // "PARA0"
  std::string key;      // "Teach-Value"
  std::string text;     // what the line holds
};

struct ParaFileParse {
  ParameterRecord record;  // the base record with every field the file holds as an integer
  ParaFileResults results;
  std::vector<ParaFileProblem> problems;  // in field order
};
// The file's bytes over `base`: pure, whatever sensor is connected.
ParaFileParse ParseParaFile(std::string_view bytes, const ParameterRecord& base);
// The same over a file already parsed as INI text.
ParaFileParse ParaFromIni(const IniFile& ini, const ParameterRecord& base);
// "line 4, [PARA0] Power: \"high\" is not a whole number"
std::string ParaFileProblemText(const ParaFileProblem& problem);

// The bytes SendParaToFileI writes for the record.
std::string FormatParaFile(const ParameterRecord& record);

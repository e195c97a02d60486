// Parameter files: both sets of the record in the sections "PARA0" and
// "PARA1" of an INI text file, under the fields' names.
#pragma once

#include <array>

#include "com232/parameter.h"
#include "params/para_fields.h"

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

// The fields of both parameter sets as parameter files name them: section,
// key, the set they travel in and where the record keeps them, in the order
// of the file.  Parameter files, the comparison and the marks of unsent
// edits all go by this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "com232/parameter.h"

struct ParaField {
  const char* section;                     // "PARA0" or "PARA1"
  const char* key;                         // "Teach-Value"
  std::uint16_t set;                       // 0 or 1
  std::uint16_t ParameterRecord::*narrow;  // the 16-bit fields; null for the 32-bit ones
  std::uint32_t ParameterRecord::*wide;    // um-Slope and um-Offset; null otherwise
};

constexpr std::size_t kParaFieldCount = 28;
const std::array<ParaField, kParaFieldCount>& ParaFields();
// The field of a key (exact spelling), or null.
const ParaField* FindParaField(const char* key);

std::uint32_t FieldValue(const ParaField& field, const ParameterRecord& record);
// 16-bit fields take the low 16 bits.
void SetFieldValue(const ParaField& field, ParameterRecord& record, std::uint32_t value);
// The fields of one set (0 PARA0, 1 PARA1) from one record into another.
void CopyParaSet(std::uint16_t set, const ParameterRecord& from, ParameterRecord& to);

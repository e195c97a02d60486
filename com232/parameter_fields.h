// The fields of both parameter sets in one table: the parameter file's
// section and key, the set and payload word the frames carry them in, where
// the record keeps them, and the control that shows them.  The frames, the
// panels, the parameter files, the comparison and the marks of unsent edits
// all walk this table, in the order of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "com232/sensor_types.h"

// The panel a field's control is on.
enum class ParaPanel : std::uint8_t { None, Main, Para1, Para2, Recorder, Connection, Calibration };

struct ParaField {
  const char* section;                     // "PARA0" or "PARA1"
  const char* key;                         // "Teach-Value"
  std::uint16_t set;                       // 0 or 1
  std::uint16_t word;                      // payload word; a 32-bit field takes it and the next (low first)
  std::uint16_t ParameterRecord::*narrow;  // the 16-bit fields; null for the 32-bit ones
  std::uint32_t ParameterRecord::*wide;    // um-Slope and um-Offset; null otherwise
  ParaPanel panel;                         // None: no control of its own
  int control;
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
// One set of a record as the 15 payload words of its frame, and back.
void ParaSetToWords(std::uint16_t set, const ParameterRecord& record, std::uint16_t* words);
void ParaSetFromWords(std::uint16_t set, const std::uint16_t* words, ParameterRecord& record);

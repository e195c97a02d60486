// The field table of both parameter sets.
#include "com232/parameter_fields.h"

#include <cstring>

#include "resources/qx_uir.h"

namespace {

using R = ParameterRecord;
using P = ParaPanel;

// The wide pointer is null, so FieldValue and SetFieldValue take the 16-bit path. The defaults
// give fields with no control of their own (Power-Mode, Para10, Para11) panel None and control 0.
constexpr ParaField Narrow(const char* section, const char* key, std::uint16_t set, std::uint16_t word,
                           std::uint16_t R::*field, P panel = P::None, int control = 0) {
  return {section, key, set, word, field, nullptr, panel, control};
}
// Always PARA1, set 1, on the Calibration panel. A wide field spans word and word + 1, so um-Slope
// fills words 11 and 12 and um-Offset fills 13 and 14, after Para11 at word 10.
constexpr ParaField Wide(const char* key, std::uint16_t word, std::uint32_t R::*field, int control) {
  return {"PARA1", key, 1, word, nullptr, field, P::Calibration, control};
}

// Each set uses payload words 0..14 exactly once. Both 32-bit fields take two words, so this is
// what fills PARA1's 15 words.
constexpr std::array<ParaField, kParaFieldCount> kFields = {{
    Narrow("PARA0", "Power", 0, 0, &R::Power, P::Para2, PARA2_POWER),
    Narrow("PARA0", "Power-Mode", 0, 1, &R::Power_Mode),
    Narrow("PARA0", "Polarity", 0, 2, &R::Polarity, P::Para1, PARA1_POLARITY),
    Narrow("PARA0", "Eval-Mode", 0, 3, &R::Eval_Mode, P::Para1, PARA1_EVALMODE),
    Narrow("PARA0", "Eval-Begin", 0, 4, &R::Eval_Begin, P::Main, MAIN_EBEG),
    Narrow("PARA0", "Eval-End", 0, 5, &R::Eval_End, P::Main, MAIN_EEND),
    Narrow("PARA0", "Teach-Value", 0, 6, &R::Teach_Value, P::Para2, PARA2_TEACHVALUE),
    Narrow("PARA0", "Upper-Tolerance", 0, 7, &R::Upper_Tolerance, P::Para1, PARA1_TOL_HIGH),
    Narrow("PARA0", "Lower-Tolerance", 0, 8, &R::Lower_Tolerance, P::Para1, PARA1_TOL_LOW),
    Narrow("PARA0", "Average", 0, 9, &R::Average, P::Para1, PARA1_AVERAGE),
    Narrow("PARA0", "Ext.Trigger-Mode", 0, 10, &R::Ext_Trigger_Mode, P::Para2, PARA2_IN0MODE),
    Narrow("PARA0", "Analog-Out-Mode", 0, 11, &R::Analog_Out_Mode, P::Para1, PARA1_ANAMODE),
    Narrow("PARA0", "CCD-Operation-Mode", 0, 12, &R::CCD_Operation_Mode, P::Calibration, CALIB_OPMODE),
    Narrow("PARA0", "Hardware-Mode", 0, 13, &R::Hardware_Mode, P::Para2, PARA2_HWMODE),
    Narrow("PARA0", "Video-Thd-Mode", 0, 14, &R::Video_Thd_Mode, P::Para2, PARA2_VTHDMODE),
    // One slider shows the fixed or the automatic threshold, by the mode.
    Narrow("PARA1", "Video-Thd-Fix", 1, 0, &R::Video_Thd_Fix, P::Para2, PARA2_VTHD),
    Narrow("PARA1", "Video-Thd-Auto", 1, 1, &R::Video_Thd_Auto, P::Para2, PARA2_VTHD),
    Narrow("PARA1", "RS-232-Mode", 1, 2, &R::RS_232_Mode, P::Recorder, REC_MODE),
    Narrow("PARA1", "RS-232-Baudrate", 1, 3, &R::RS_232_Baudrate, P::Connection, CONN_BAUD),
    Narrow("PARA1", "Filter-Type", 1, 4, &R::Filter_Type, P::Para2, PARA2_FILTER),
    Narrow("PARA1", "Analog-Zoom-Mode", 1, 5, &R::Analog_Zoom_Mode, P::Para1, PARA1_ZOOMMODE),
    Narrow("PARA1", "Int.Trigger-Mode", 1, 6, &R::Int_Trigger_Mode, P::Para1, PARA1_INTRGMODE),
    Narrow("PARA1", "Trigger-Pixel", 1, 7, &R::Trigger_Pixel, P::Para1, PARA1_TRGPIX),
    Narrow("PARA1", "Digital-Out-Mode", 1, 8, &R::Digital_Out_Mode, P::Para1, PARA1_OUTMODE),
    Narrow("PARA1", "Para10", 1, 9, &R::Para10),
    Narrow("PARA1", "Para11", 1, 10, &R::Para11),
    Wide("um-Slope", 11, &R::um_Slope, CALIB_SLOPE),
    Wide("um-Offset", 13, &R::um_Offset, CALIB_OFFSET),
}};

}  // namespace

const std::array<ParaField, kParaFieldCount>& ParaFields() { return kFields; }

// Linear, case-sensitive search; the first entry with that key is returned.
const ParaField* FindParaField(const char* key) {
  for (const ParaField& f : kFields)
    if (std::strcmp(f.key, key) == 0) return &f;
  return nullptr;
}

std::uint32_t FieldValue(const ParaField& field, const ParameterRecord& record) {
  // A 16-bit value is widened to 32 bits, so callers compare and store both kinds alike.
  return field.wide ? record.*field.wide : record.*field.narrow;
}

void SetFieldValue(const ParaField& field, ParameterRecord& record, std::uint32_t value) {
  // For a 16-bit field the cast keeps the low half: 0x12345 is stored as 0x2345.
  if (field.wide)
    record.*field.wide = value;
  else
    record.*field.narrow = static_cast<std::uint16_t>(value);
}

// Only table fields are copied, so the header words sync, cmd and arg of `to` are left alone.
void CopyParaSet(std::uint16_t set, const ParameterRecord& from, ParameterRecord& to) {
  for (const ParaField& f : kFields)
    if (f.set == set) SetFieldValue(f, to, FieldValue(f, from));
}

// `words` needs 15 entries. um_Slope 70000 (0x11170) gives words[11] = 0x1170 and words[12] =
// 0x0001.
void ParaSetToWords(std::uint16_t set, const ParameterRecord& record, std::uint16_t* words) {
  for (const ParaField& f : kFields) {
    if (f.set != set) continue;
    const std::uint32_t v = FieldValue(f, record);
    words[f.word] = static_cast<std::uint16_t>(v & 0xFFFFu);
    if (f.wide) words[f.word + 1] = static_cast<std::uint16_t>(v >> 16);
  }
}

// The reverse of ParaSetToWords: for a wide field, word + 1 supplies the high 16 bits.
void ParaSetFromWords(std::uint16_t set, const std::uint16_t* words, ParameterRecord& record) {
  for (const ParaField& f : kFields) {
    if (f.set != set) continue;
    std::uint32_t v = words[f.word];
    if (f.wide) v |= static_cast<std::uint32_t>(words[f.word + 1]) << 16;
    SetFieldValue(f, record, v);
  }
}

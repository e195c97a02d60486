// The field table of both parameter sets.
#include "params/para_fields.h"

#include <cstring>

namespace {

using R = ParameterRecord;

constexpr ParaField Narrow(const char* section, const char* key, std::uint16_t set,
                           std::uint16_t R::*field) {
  // A narrow field has no wide member, so FieldValue and SetFieldValue use the 16-bit one.
  return {section, key, set, field, nullptr};
}
constexpr ParaField Wide(const char* key, std::uint32_t R::*field) {
  // Both 32-bit fields belong to section PARA1 and set 1.
  return {"PARA1", key, 1, nullptr, field};
}

// PARA0 fields come first, then PARA1. CellOf numbers rows from the first field of a set, and
// ReadPanelValues needs Video-Thd-Mode before the two threshold fields.
constexpr std::array<ParaField, kParaFieldCount> kFields = {{
    Narrow("PARA0", "Power", 0, &R::Power),
    Narrow("PARA0", "Power-Mode", 0, &R::Power_Mode),
    Narrow("PARA0", "Polarity", 0, &R::Polarity),
    Narrow("PARA0", "Eval-Mode", 0, &R::Eval_Mode),
    Narrow("PARA0", "Eval-Begin", 0, &R::Eval_Begin),
    Narrow("PARA0", "Eval-End", 0, &R::Eval_End),
    Narrow("PARA0", "Teach-Value", 0, &R::Teach_Value),
    Narrow("PARA0", "Upper-Tolerance", 0, &R::Upper_Tolerance),
    Narrow("PARA0", "Lower-Tolerance", 0, &R::Lower_Tolerance),
    Narrow("PARA0", "Average", 0, &R::Average),
    Narrow("PARA0", "Ext.Trigger-Mode", 0, &R::Ext_Trigger_Mode),
    Narrow("PARA0", "Analog-Out-Mode", 0, &R::Analog_Out_Mode),
    Narrow("PARA0", "CCD-Operation-Mode", 0, &R::CCD_Operation_Mode),
    Narrow("PARA0", "Hardware-Mode", 0, &R::Hardware_Mode),
    Narrow("PARA0", "Video-Thd-Mode", 0, &R::Video_Thd_Mode),
    Narrow("PARA1", "Video-Thd-Fix", 1, &R::Video_Thd_Fix),
    Narrow("PARA1", "Video-Thd-Auto", 1, &R::Video_Thd_Auto),
    Narrow("PARA1", "RS-232-Mode", 1, &R::RS_232_Mode),
    Narrow("PARA1", "RS-232-Baudrate", 1, &R::RS_232_Baudrate),
    Narrow("PARA1", "Filter-Type", 1, &R::Filter_Type),
    Narrow("PARA1", "Analog-Zoom-Mode", 1, &R::Analog_Zoom_Mode),
    Narrow("PARA1", "Int.Trigger-Mode", 1, &R::Int_Trigger_Mode),
    Narrow("PARA1", "Trigger-Pixel", 1, &R::Trigger_Pixel),
    Narrow("PARA1", "Digital-Out-Mode", 1, &R::Digital_Out_Mode),
    Narrow("PARA1", "Para10", 1, &R::Para10),
    Narrow("PARA1", "Para11", 1, &R::Para11),
    Wide("um-Slope", &R::um_Slope),
    Wide("um-Offset", &R::um_Offset),
}};

}  // namespace

// The table is a constexpr namespace object, so the reference stays valid for the whole program.
const std::array<ParaField, kParaFieldCount>& ParaFields() { return kFields; }

const ParaField* FindParaField(const char* key) {
  // A linear search with strcmp, so key must be a valid string; the first match in table order
  // wins.
  for (const ParaField& f : kFields)
    if (std::strcmp(f.key, key) == 0) return &f;
  return nullptr;
}

std::uint32_t FieldValue(const ParaField& field, const ParameterRecord& record) {
  // 16-bit fields are widened without sign, e.g. 65535 stays 65535.
  return field.wide ? record.*field.wide : record.*field.narrow;
}

void SetFieldValue(const ParaField& field, ParameterRecord& record, std::uint32_t value) {
  // Example: 70000 stored in a narrow field becomes 4464.
  if (field.wide)
    record.*field.wide = value;
  else
    record.*field.narrow = static_cast<std::uint16_t>(value);
}

void CopyParaSet(std::uint16_t set, const ParameterRecord& from, ParameterRecord& to) {
  // Only fields whose set equals set are copied; any other value, such as 2, copies nothing.
  for (const ParaField& f : kFields)
    if (f.set == set) SetFieldValue(f, to, FieldValue(f, from));
}

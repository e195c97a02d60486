// Parameter files in the INI format.
#include "params/para_file.h"

#include <array>
#include <cstdint>

#include "com232/hardware.h"
#include "platform/ini.h"

namespace {

struct Field16 {
  const char* key;
  std::uint16_t ParameterRecord::*field;
};

constexpr std::array<Field16, 15> kPara0 = {{
    {"Power", &ParameterRecord::Power},
    {"Power-Mode", &ParameterRecord::Power_Mode},
    {"Polarity", &ParameterRecord::Polarity},
    {"Eval-Mode", &ParameterRecord::Eval_Mode},
    {"Eval-Begin", &ParameterRecord::Eval_Begin},
    {"Eval-End", &ParameterRecord::Eval_End},
    {"Teach-Value", &ParameterRecord::Teach_Value},
    {"Upper-Tolerance", &ParameterRecord::Upper_Tolerance},
    {"Lower-Tolerance", &ParameterRecord::Lower_Tolerance},
    {"Average", &ParameterRecord::Average},
    {"Ext.Trigger-Mode", &ParameterRecord::Ext_Trigger_Mode},
    {"Analog-Out-Mode", &ParameterRecord::Analog_Out_Mode},
    {"CCD-Operation-Mode", &ParameterRecord::CCD_Operation_Mode},
    {"Hardware-Mode", &ParameterRecord::Hardware_Mode},
    {"Video-Thd-Mode", &ParameterRecord::Video_Thd_Mode},
}};

constexpr std::array<Field16, 11> kPara1 = {{
    {"Video-Thd-Fix", &ParameterRecord::Video_Thd_Fix},
    {"Video-Thd-Auto", &ParameterRecord::Video_Thd_Auto},
    {"RS-232-Mode", &ParameterRecord::RS_232_Mode},
    {"RS-232-Baudrate", &ParameterRecord::RS_232_Baudrate},
    {"Filter-Type", &ParameterRecord::Filter_Type},
    {"Analog-Zoom-Mode", &ParameterRecord::Analog_Zoom_Mode},
    {"Int.Trigger-Mode", &ParameterRecord::Int_Trigger_Mode},
    {"Trigger-Pixel", &ParameterRecord::Trigger_Pixel},
    {"Digital-Out-Mode", &ParameterRecord::Digital_Out_Mode},
    {"Para10", &ParameterRecord::Para10},
    {"Para11", &ParameterRecord::Para11},
}};

struct Field32 {
  const char* key;
  std::uint32_t ParameterRecord::*field;
};
constexpr std::array<Field32, 2> kPara1Wide = {{
    {"um-Slope", &ParameterRecord::um_Slope},
    {"um-Offset", &ParameterRecord::um_Offset},
}};

}  // namespace

int SendParaToFileI(const ParameterRecord& record, const char* path) {
  IniText ini = Ini_New(0);
  for (const Field16& f : kPara0) Ini_PutInt(ini, "PARA0", f.key, record.*f.field);
  for (const Field16& f : kPara1) Ini_PutInt(ini, "PARA1", f.key, record.*f.field);
  // The 32-bit fields are written signed; reading restores the same bits.
  for (const Field32& f : kPara1Wide)
    Ini_PutInt(ini, "PARA1", f.key, static_cast<std::int32_t>(record.*f.field));
  int result = Ini_WriteToFile(ini, path);
  Ini_Dispose(ini);
  return result;
}

int ReadParaFromFileI(ParameterRecord& record, const char* path) {
  IniText ini = Ini_New(0);
  const int result = Ini_ReadFromFile(ini, path);
  if (result >= 0 && (HWTYPE == 1 || HWTYPE == 3)) {
    int value = 0;
    for (const Field16& f : kPara0)
      if (Ini_GetInt(ini, "PARA0", f.key, &value) > 0) record.*f.field = static_cast<std::uint16_t>(value);
    for (const Field16& f : kPara1)
      if (Ini_GetInt(ini, "PARA1", f.key, &value) > 0) record.*f.field = static_cast<std::uint16_t>(value);
    for (const Field32& f : kPara1Wide)
      if (Ini_GetInt(ini, "PARA1", f.key, &value) > 0) record.*f.field = static_cast<std::uint32_t>(value);
  }
  Ini_Dispose(ini);
  return result < 0 ? result : 0;
}

// The parameter record, its start values, and the copies to and from pp.
#include "com232/parameter.h"

#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/sensor_context.h"


namespace {

// PARA0 fields in payload order.
std::array<std::uint16_t*, 15> para0Fields() {
  ParameterRecord& p = Sensor().parameter;
  return {&p.Power,           &p.Power_Mode,      &p.Polarity,         &p.Eval_Mode,
          &p.Eval_Begin,      &p.Eval_End,        &p.Teach_Value,      &p.Upper_Tolerance,
          &p.Lower_Tolerance, &p.Average,         &p.Ext_Trigger_Mode, &p.Analog_Out_Mode,
          &p.CCD_Operation_Mode, &p.Hardware_Mode, &p.Video_Thd_Mode};
}

// The eleven plain PARA1 fields in payload order.
std::array<std::uint16_t*, 11> para1Fields() {
  ParameterRecord& p = Sensor().parameter;
  return {&p.Video_Thd_Fix,   &p.Video_Thd_Auto,   &p.RS_232_Mode,   &p.RS_232_Baudrate,
          &p.Filter_Type,     &p.Analog_Zoom_Mode, &p.Int_Trigger_Mode, &p.Trigger_Pixel,
          &p.Digital_Out_Mode, &p.Para10,          &p.Para11};
}

std::uint16_t lowWord(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFFu); }
std::uint16_t highWord(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }
std::uint32_t joinWords(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

}  // namespace

void SetParameterDefaults() {
  Sensor().parameter = ParameterRecord{};
  ParameterRecord& p = Sensor().parameter;
  p.sync = 0x55;
  p.cmd = 1;
  p.arg = 0;
  p.Power = 500;
  p.Power_Mode = 1;
  p.Polarity = 1;
  p.Eval_Mode = 1;
  p.Eval_Begin = 1;
  p.Eval_End = 1024;
  p.Teach_Value = 512;
  p.Upper_Tolerance = 100;
  p.Lower_Tolerance = 100;
  p.Average = 1;
  p.Hardware_Mode = 1;
  p.Video_Thd_Fix = 40;
  p.Video_Thd_Auto = 70;
  p.RS_232_Baudrate = 1;
  p.um_Slope = 1024;
  p.um_Offset = YOFFSET;
}

void RefreshBandLines(std::uint16_t teach, bool fillRef) {
  auto lower = static_cast<std::int16_t>(teach - Sensor().parameter.Lower_Tolerance);
  if (lower < 0) lower = 0;
  auto upper = static_cast<std::int16_t>(teach + Sensor().parameter.Upper_Tolerance);
  if (upper > static_cast<std::int32_t>(Sensor().ccdvirtpixel)) upper = static_cast<std::int16_t>(Sensor().ccdvirtpixel);
  for (std::size_t i = 0; i < 256; ++i) {
    if (fillRef) Sensor().REFArray[i] = teach;
    Sensor().upTHDArray[i] = static_cast<std::uint16_t>(upper);
    Sensor().loTHDArray[i] = static_cast<std::uint16_t>(lower);
  }
}

void CopyVarsToPP(std::uint16_t set) {
  if (set == 0) {
    auto fields = para0Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) Sensor().pp[i] = *fields[i];
  } else {
    auto fields = para1Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) Sensor().pp[i] = *fields[i];
    Sensor().pp[11] = lowWord(Sensor().parameter.um_Slope);
    Sensor().pp[12] = highWord(Sensor().parameter.um_Slope);
    Sensor().pp[13] = lowWord(Sensor().parameter.um_Offset);
    Sensor().pp[14] = highWord(Sensor().parameter.um_Offset);
  }
  RefreshBandLines(Sensor().parameter.Teach_Value, true);
}

void CopyPPtoVars(std::uint16_t set) {
  if (set == 0) {
    auto fields = para0Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = Sensor().pp[i];
  } else {
    auto fields = para1Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = Sensor().pp[i];
    Sensor().parameter.um_Slope = joinWords(Sensor().pp[11], Sensor().pp[12]);
    Sensor().parameter.um_Offset = joinWords(Sensor().pp[13], Sensor().pp[14]);
  }
  RefreshBandLines(Sensor().parameter.Teach_Value, true);
}

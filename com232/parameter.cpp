// The parameter record, its start values, and the copies to and from pp.
#include "com232/parameter.h"

#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/parameter_fields.h"
#include "com232/sensor_context.h"

// Value-initialises the whole record first, so every field the list below leaves out, such as
// Ext_Trigger_Mode or Filter_Type, starts at zero.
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

// With Teach_Value 512 and both tolerances 100, the lines are 412 and 612. With a Lower_Tolerance
// of 600 the difference is -88 and becomes 0. With teach 4000, an Upper_Tolerance of 200 and
// ccdvirtpixel 4096, the sum of 4200 becomes 4096.
void RefreshBandLines(std::uint16_t teach, bool fillRef) {
  auto lower = static_cast<std::int16_t>(teach - Sensor().parameter.Lower_Tolerance);
  if (lower < 0) lower = 0;
  auto upper = static_cast<std::int16_t>(teach + Sensor().parameter.Upper_Tolerance);
  if (upper > static_cast<std::int32_t>(Sensor().ccdvirtpixel))
    upper = static_cast<std::int16_t>(Sensor().ccdvirtpixel);
  for (std::size_t i = 0; i < 256; ++i) {
    if (fillRef) Sensor().REFArray[i] = teach;
    Sensor().upTHDArray[i] = static_cast<std::uint16_t>(upper);
    Sensor().loTHDArray[i] = static_cast<std::uint16_t>(lower);
  }
}

// The band lines come from the record's Teach_Value, so REFArray follows the set point whichever
// set was copied.
void CopyVarsToPP(std::uint16_t set) {
  ParaSetToWords(set, Sensor().parameter, Sensor().pp.data());
  RefreshBandLines(Sensor().parameter.Teach_Value, true);
}

// The refresh runs after the record has taken the words, so the lines show the set point and
// tolerances just received.
void CopyPPtoVars(std::uint16_t set) {
  ParaSetFromWords(set, Sensor().pp.data(), Sensor().parameter);
  RefreshBandLines(Sensor().parameter.Teach_Value, true);
}

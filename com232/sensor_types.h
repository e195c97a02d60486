// The value types the sensor's state is made of: the frame and buffer
// sizes, the parameter record and the 256-sample profile.  Nothing here
// does anything; the headers that work on these types include this one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kFrameSize = 36;
constexpr std::size_t kBufSize = 4096;

// One working copy of the sensor's two parameter sets (PARA0, PARA1)
// behind a copy of the command-frame header.  Field names follow the keys
// of the parameter file with '-' and '.' replaced by '_'.
struct ParameterRecord {
  // Header words: the frame being built.
  std::uint16_t sync;
  std::uint16_t cmd;
  std::uint16_t arg;
  // PARA0, payload words P0..P14.
  std::uint16_t Power;
  std::uint16_t Power_Mode;
  std::uint16_t Polarity;
  std::uint16_t Eval_Mode;
  std::uint16_t Eval_Begin;
  std::uint16_t Eval_End;
  std::uint16_t Teach_Value;
  std::uint16_t Upper_Tolerance;
  std::uint16_t Lower_Tolerance;
  std::uint16_t Average;
  std::uint16_t Ext_Trigger_Mode;
  std::uint16_t Analog_Out_Mode;
  std::uint16_t CCD_Operation_Mode;
  std::uint16_t Hardware_Mode;
  std::uint16_t Video_Thd_Mode;
  // PARA1, payload words P0..P10, then two 32-bit fields (low word first).
  std::uint16_t Video_Thd_Fix;
  std::uint16_t Video_Thd_Auto;
  std::uint16_t RS_232_Mode;
  std::uint16_t RS_232_Baudrate;
  std::uint16_t Filter_Type;
  std::uint16_t Analog_Zoom_Mode;
  std::uint16_t Int_Trigger_Mode;
  std::uint16_t Trigger_Pixel;
  std::uint16_t Digital_Out_Mode;
  std::uint16_t Para10;
  std::uint16_t Para11;
  std::uint32_t um_Slope;   // µm per pixel x 1024
  std::uint32_t um_Offset;  // µm + YOFFSET
};

constexpr std::int32_t YOFFSET = 32767;

// A profile of the line: 256 samples.
using VideoArray = std::array<std::uint16_t, 256>;

// The parameter record: one working copy of the sensor's two parameter sets
// (PARA0, PARA1) behind a copy of the command-frame header.  Panels, GET and
// SEND, parameter files, teach, RUN frames and calibration all work on it.
//
// Field names follow the keys of the parameter file with '-' and '.'
// replaced by '_' (Teach-Value -> Teach_Value).
#pragma once

#include <array>
#include <cstdint>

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

// Band lines (every entry the same value, so each plots as a horizontal line).

// Start values of the whole record.
void SetParameterDefaults();

// One set between the record and pp: set 0 is PARA0, any other PARA1.
// Both refresh the band lines afterwards.  pp word 15 is never touched.
void CopyVarsToPP(std::uint16_t set);
void CopyPPtoVars(std::uint16_t set);

// Band lines from a set point and the record's tolerances:
// lower = teach - Lower-Tolerance (signed 16-bit, 0 if negative),
// upper = teach + Upper-Tolerance (signed 16-bit, ccdvirtpixel if larger).
// REFArray is filled only when fillRef is true.
void RefreshBandLines(std::uint16_t teach, bool fillRef);

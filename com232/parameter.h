// The parameter record: one working copy of the sensor's two parameter sets
// (PARA0, PARA1) behind a copy of the command-frame header.  Panels, GET and
// SEND, parameter files, teach, RUN frames and calibration all work on it.
//
// Field names follow the keys of the parameter file with '-' and '.'
// replaced by '_' (Teach-Value -> Teach_Value).
#pragma once

#include <array>
#include <cstdint>

#include "com232/sensor_types.h"  // ParameterRecord, YOFFSET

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

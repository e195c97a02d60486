// The record file of the data recorder: where it is, the header written once
// when a recording starts, and one tab-separated line per sample.
//
// Every write appends and closes the file at once, so each line that has
// been counted is in the file even if the program is killed afterwards.  A
// line that cannot be written whole leaves nothing of itself in the file.
#pragma once

#include <cstdint>
#include <string>

#include "com232/codec.h"

// Path of the record file (at most 260 bytes): the program's directory with
// "RECORD.DAT" at start-up, then the operator's choice.

// Appends header lines 1-7 to the file at `path` (created when missing):
// date, time, interval and sample count (0 and 32000 when the RS-232 mode is
// not 0), the sensor's offset and slope from the parameter record, and the
// column titles.  False when the file could not be written.
bool writeFileHeader(const std::string& path, std::uint16_t mode);
// The same with the interval and sample count given rather than read from
// the recorder panel.
bool writeFileHeader(const std::string& path, std::uint16_t mode, double interval,
                     std::uint16_t samples);

// Appends one data line from the measured values of the last recorder frame:
// M-VALUE, E-LEFT, E-RIGHT, EDGES, M-VAL[um].  The file must still exist (a
// recording never starts a new file half-way).  False when it is gone or
// the line could not be written.
bool AppendRecordLine(const std::string& path);
// The same line from the values of one delivered measurement.
bool AppendRecordLine(const std::string& path, const qx::wire::MeasuredValues& values);

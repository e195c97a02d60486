// What the record viewer shows of a record file, as plain data: the
// statistics of its measured values (M-VALUE) against a tolerance band, and
// the record as CSV for a spreadsheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/statistics.h"
#include "recorder/record_reader.h"

// A band as the parameter panels give it: a set point with an upper and a
// lower tolerance, in pixels.  Set point 0 means no band.
struct RecordBand {
  std::int32_t setPoint;
  std::int32_t upperTolerance;
  std::int32_t lowerTolerance;
};
bool HasBand(const RecordBand& band);
// Set point + upper tolerance; set point - lower tolerance, at least 1.
std::int32_t BandUpperLimit(const RecordBand& band);
std::int32_t BandLowerLimit(const RecordBand& band);

// Statistics of M-VALUE; OK and NOK count only with a band.
MeasurementStatistics RecordStatistics(const std::vector<RecordSample>& samples, const RecordBand& band);
// The header's calibration line (offset in µm, slope in µm per pixel).
CalibrationLine RecordLine(const RecordHeader& header);

// The record as CSV: a header line naming the columns with their units, one
// line per sample with its time since the start, and the record's date,
// time, sensor offset and slope and the export time in columns of their own,
// filled on the first data line only.
std::string RecordCsv(const RecordHeader& header, const std::vector<RecordSample>& samples);

// Reading a record file back: its seven header lines (date, time, interval,
// sample count, the sensor's offset and slope, the column titles) and its
// tab-separated data lines.  For the record viewer.
//
// The file is read in bounded chunks with a cap on its size and on the
// number of samples, so a wrong, damaged or huge file costs bounded time
// and memory: a file that is not a record file is refused, a damaged data
// line is skipped and counted, and past a cap the rest is left unread.  µ
// may be the single byte 0xB5 (as the recorder writes it) or UTF-8 (a file
// saved again by an editor); lines may end with CR LF or LF.
//
// ParseRecord is the rule over the file's bytes alone; ReadRecordFile reads
// at most the byte cap (and one byte more) and hands them to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RecordSample {
  std::int32_t mvalue;  // M-VALUE, pixels
  std::int32_t ledge;   // E-LEFT
  std::int32_t redge;   // E-RIGHT
  std::int32_t edges;   // EDGES
  std::int32_t um;      // M-VAL[um]
  // Place among the data lines, from 1, damaged lines counted: a sample
  // keeps its time when a line before it could not be read.
  std::uint32_t ordinal;
};

struct RecordHeader {
  std::string date;
  std::string time;
  double increment;         // seconds between samples; 0 when triggered
  std::int64_t samples;     // the count the header announces
  std::int32_t offsetUm;    // the sensor's offset, µm
  double slopeUmPerPixel;   // the sensor's slope, µm per pixel
};

struct RecordLimits {
  std::size_t maxSamples = 1000000;
  std::uint64_t maxBytes = 64ull * 1024 * 1024;
  std::size_t maxLineLength = 1024;
};

struct RecordReadResult {
  bool accepted;               // false: refused, nothing to show
  bool partial;                // a cap was reached: the rest of the file was not read
  std::size_t damagedLines;    // data lines skipped
  std::size_t firstDamagedLine;  // 1-based line number, 0 when none
  std::string message;         // what the operator should know; empty when all went well
};

// The bytes of a record file into header and samples (both cleared first).
// Bytes past limits.maxBytes are not looked at; that they exist makes the
// result partial.  Refusals name the header line at fault; damaged data
// lines are counted with the first one's line number.
RecordReadResult ParseRecord(std::string_view bytes, RecordHeader* header, std::vector<RecordSample>* samples,
                             const RecordLimits& limits = RecordLimits{});

// Reads the file at `path` into header and samples (both cleared first).
RecordReadResult ReadRecordFile(const std::string& path, RecordHeader* header,
                                std::vector<RecordSample>* samples,
                                const RecordLimits& limits = RecordLimits{});

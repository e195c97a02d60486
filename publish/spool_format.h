// The spool's files as bytes: what a segment holds (its lines' seqs, where
// its last whole line ends, the lines that carry no usable seq), the
// acknowledged mark and the segment names.  Pure functions over bytes: no
// file, clock or thread; Spool reads a file whole and hands it here.
//
// A segment line is the message itself, beginning {"seq":N, with N > 0,
// ended by '\n'.  Within a segment the seqs rise (gaps are possible: a
// measurement refused by the disk leaves its seq free for the next one).
// Bytes after the last '\n' are a torn tail (a power cut in the middle of a
// write): not a line, cut off when the spool opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The seq a spool line begins with; none when the line does not begin with
// {"seq":N (N a decimal number 1 .. 2^64-1) followed by ',' or '}'.
std::optional<std::uint64_t> SpoolLineSeq(std::string_view line);

struct SpoolLineProblem {
  std::size_t line = 0;  // 1-based
  std::string what;
};

struct SpoolSegmentParse {
  std::size_t lines = 0;        // whole lines, damaged ones included
  std::size_t seqLines = 0;     // lines whose seq was taken
  std::uint64_t firstSeq = 0;   // the lowest seq taken (0: none)
  std::uint64_t lastSeq = 0;    // the highest seq taken (0: none)
  std::size_t wholeBytes = 0;   // up to and including the last '\n'
  // Damaged lines after the last one taken (all lines when none was): each
  // had a seq of its own, so numbering goes on past them.
  std::size_t linesAfterLast = 0;
  // Lines not taken: no seq, a seq below the segment's name, or one not
  // above the line before.  The first kMaxProblems are kept, all counted.
  std::vector<SpoolLineProblem> problems;
  std::size_t problemCount = 0;
  static constexpr std::size_t kMaxProblems = 16;
};

// A segment's bytes; `nameSeq` is the first seq its file name gives.
SpoolSegmentParse ParseSpoolSegment(std::string_view bytes, std::uint64_t nameSeq);
// The highest seq the segment may have given: its last seq taken plus one
// for each damaged line after it (a gap is reported downstream; a seq given
// twice would make consumers drop a measurement).
std::uint64_t SpoolSegmentHighestSeq(const SpoolSegmentParse& segment, std::uint64_t nameSeq);

// "Line N: why" for a problem, as said to the operator.
std::string SpoolProblemText(const SpoolLineProblem& problem);

// The "acked" file: a decimal seq and an optional line end.  None (with the
// reason) for anything else; the spool then takes nothing as acknowledged
// beyond what its oldest segment implies, so at worst lines go out twice.
struct AckedMarkParse {
  std::optional<std::uint64_t> seq;
  std::string error;
};
AckedMarkParse ParseAckedMark(std::string_view bytes);
std::string AckedMarkText(std::uint64_t seq);

// Segment file names: 20 digits of the first seq and ".jsonl".
inline constexpr std::size_t kSpoolNameDigits = 20;
inline constexpr std::string_view kSpoolSuffix = ".jsonl";
std::string SpoolSegmentName(std::uint64_t firstSeq);
// The first seq a segment's file name gives; 0 for any other name.
std::uint64_t SpoolSegmentNameSeq(std::string_view name);

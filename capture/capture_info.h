// What a capture holds, for `--replay FILE info`: its span, its units by
// direction and size, the ports and rates it opened, its labels, the quiet
// stretches on the line and how it ended.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture_file.h"

namespace qx::capture {

struct Gap {
  double at = 0.0;       // seconds from the first row
  double seconds = 0.0;  // how long the line was quiet
};

struct Summary {
  double seconds = 0.0;  // from the first row to the last
  std::map<std::uint32_t, std::uint64_t> sent, received;  // unit size -> count
  std::uint64_t sentBytes = 0, receivedBytes = 0, discardedBytes = 0;
  std::vector<std::pair<std::string, long>> opens;  // device, baud
  std::vector<std::pair<std::string, std::string>> notes;  // label, text
  std::uint64_t gapCount = 0;
  std::vector<Gap> longestGaps;  // the longest few, longest first
};

// A quiet stretch counts as a gap from this long on.
constexpr double kGapSeconds = 2.0;
constexpr std::size_t kGapsShown = 3;

Summary Summarize(const CaptureFile& file);

}  // namespace qx::capture

// The summary of a capture (capture_info.h).
#include "capture/capture_info.h"

#include <algorithm>

namespace qx::capture {

Summary Summarize(const CaptureFile& file) {
  Summary s;
  const auto& units = file.units();
  if (units.empty()) return s;
  const std::int64_t first = units.front().micros;
  // read() refuses rows that go back in time, so the last unit is the latest one. For example,
  // 3,500,000 µs between the first and last units gives 3.5 s.
  s.seconds = static_cast<double>(units.back().micros - first) * 1e-6;
  // A value of -1 means no Tx or Rx unit has been seen yet, so the first one never counts as
  // ending a gap.
  std::int64_t lastLine = -1;  // time of the last unit that crossed the line
  std::vector<Gap> gaps;
  for (const Unit& u : units) {
    switch (u.kind) {
      case Kind::Tx: ++s.sent[u.size]; s.sentBytes += u.size; break;
      case Kind::Rx: ++s.received[u.size]; s.receivedBytes += u.size; break;
      case Kind::Discard: s.discardedBytes += u.size; break;
      case Kind::Open: s.opens.emplace_back(std::string(file.text(u)), u.baud); break;
      case Kind::Note: s.notes.emplace_back(std::string(file.label(u)), std::string(file.text(u))); break;
      case Kind::Close:
      case Kind::Stop: break;
    }
    if (u.kind != Kind::Tx && u.kind != Kind::Rx) continue;
    // Only Tx and Rx reach this point: discards, opens, notes and closes do not break a quiet
    // stretch. For example, Tx at 1 s then Rx at 4 s counts as a 3 s gap at 1 s.
    if (lastLine >= 0 && static_cast<double>(u.micros - lastLine) * 1e-6 >= kGapSeconds) {
      ++s.gapCount;
      gaps.push_back({static_cast<double>(lastLine - first) * 1e-6, static_cast<double>(u.micros - lastLine) * 1e-6});
    }
    lastLine = u.micros;
  }
  // Longest first; a stable sort keeps equal gaps in time order. Only kGapsShown are kept, while
  // gapCount counts them all.
  std::stable_sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.seconds > b.seconds; });
  if (gaps.size() > kGapsShown) gaps.resize(kGapsShown);
  s.longestGaps = std::move(gaps);
  return s;
}

}  // namespace qx::capture

// Fuzz target 8: the publish spool's files.  The input is a segment's bytes
// (no file is written or read), read as the spool does when it opens, and
// the same bytes as the acknowledged mark and as a segment's file name.
// Checked: the whole lines end where the last line end is and the torn tail
// holds none; every line is either taken or named as a problem, in order;
// the seqs taken rise and start at the segment's name; a tail does not
// change what the whole lines say; a line appended after the whole ones
// (what the spool does next) is taken as the next seq; a mark and a name
// read back from what the spool would write.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "publish/spool_format.h"

namespace qx::fuzz {
namespace {

constexpr std::uint64_t kNameSeq = 1;

bool SameLines(const SpoolSegmentParse& a, const SpoolSegmentParse& b) {
  return a.lines == b.lines && a.seqLines == b.seqLines && a.firstSeq == b.firstSeq && a.lastSeq == b.lastSeq &&
         a.problemCount == b.problemCount && a.wholeBytes == b.wholeBytes;
}

SpoolSegmentParse CheckSegment(std::string_view bytes) {
  const SpoolSegmentParse r = ParseSpoolSegment(bytes, kNameSeq);
  if (r.wholeBytes > bytes.size()) Broken("the whole lines end past the bytes");
  if (r.wholeBytes > 0 && bytes[r.wholeBytes - 1] != '\n') Broken("the whole lines do not end with a line end");
  if (bytes.substr(r.wholeBytes).find('\n') != std::string_view::npos) Broken("the torn tail holds a line end");
  if (r.lines != static_cast<std::size_t>(std::count(
                     bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(r.wholeBytes), '\n')))
    Broken("the lines counted are not the line ends");
  if (r.seqLines + r.problemCount != r.lines) Broken("a line was neither taken nor named as a problem");
  if (r.problems.size() != std::min(r.problemCount, SpoolSegmentParse::kMaxProblems))
    Broken("the problems kept are not the first ones");
  std::size_t before = 0;
  for (const SpoolLineProblem& p : r.problems) {
    if (p.line <= before || p.line > r.lines) Broken("a problem names a line out of order or outside the file");
    if (p.what.empty()) Broken("a problem without a reason");
    before = p.line;
  }
  if ((r.seqLines == 0) != (r.lastSeq == 0) || (r.seqLines == 0) != (r.firstSeq == 0))
    Broken("seqs without lines or lines without seqs");
  if (r.linesAfterLast > r.problemCount || (r.seqLines == 0 && r.linesAfterLast != r.lines))
    Broken("damaged lines after the last seq miscounted");
  if (SpoolSegmentHighestSeq(r, kNameSeq) < r.lastSeq) Broken("numbering would go on below a seq taken");
  if (r.seqLines > 0 && (r.firstSeq < kNameSeq || r.lastSeq < r.firstSeq || r.lastSeq - r.firstSeq < r.seqLines - 1))
    Broken("the seqs taken do not rise from the segment's name");
  return r;
}

void CheckMarkAndName(std::string_view bytes) {
  const AckedMarkParse mark = ParseAckedMark(bytes);
  if (mark.seq.has_value() == !mark.error.empty()) Broken("a mark is both read and refused, or neither");
  if (mark.seq && ParseAckedMark(AckedMarkText(*mark.seq)).seq != mark.seq)
    Broken("a written mark reads back differently");
  const std::uint64_t first = SpoolSegmentNameSeq(bytes);
  if (first != 0 && SpoolSegmentNameSeq(SpoolSegmentName(first)) != first)
    Broken("a segment name reads back differently");
}

}  // namespace

int SpoolFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const SpoolSegmentParse all = CheckSegment(bytes);
  if (all.wholeBytes != bytes.size() && !SameLines(all, CheckSegment(bytes.substr(0, all.wholeBytes))))
    Broken("a torn tail changed what the whole lines say");
  // The spool goes on after the highest seq with a line of its own.
  if (const std::uint64_t highest = SpoolSegmentHighestSeq(all, kNameSeq); highest < UINT64_MAX) {
    std::string grown(bytes.substr(0, all.wholeBytes));
    const std::uint64_t next = highest + 1;
    grown += "{\"seq\":" + std::to_string(next) + ",\"mvalue\":1}\n";
    const SpoolSegmentParse after = CheckSegment(grown);
    if (after.lastSeq != next || after.seqLines != all.seqLines + 1 || after.linesAfterLast != 0)
      Broken("an appended line is not the next seq");
  }
  CheckMarkAndName(bytes);
  return 0;
}

}  // namespace qx::fuzz

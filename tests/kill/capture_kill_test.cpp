// The capture killed: the program captures its line (`--capture FILE`)
// while it streams RUN (`stream`, one line per measured frame on standard
// output) or reads a VIDEO profile (`video`), and is SIGKILLed at a seeded
// moment.  Afterwards the capture must open with the program's own reader
// (SQLite's quick_check included, so no record is half there), and hold
// every measured frame the program had printed, save those of the last
// commit interval: rows are committed every 0.1 s of the program's clock,
// so a frame decoded kCommitSlack before the last one printed was
// committed when that one was read.  A VIDEO that finished before its kill
// leaves a capture closed as it should.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture_file.h"
#include "com232/codec.h"
#include "tests/kill/kill_harness.h"

namespace fs = std::filesystem;

namespace qx::kill {
namespace {

// The commit interval (0.1 s) and room for the moments between a frame's
// read, its decoding and its line.
constexpr double kCommitSlack = 0.3;

struct Printed {
  double time = 0.0;
  int mvalue = 0, left = 0, right = 0;
};

// The frame lines `stream` printed (after its two header lines).
std::vector<Printed> PrintedFrames(const std::string& out) {
  std::vector<Printed> frames;
  std::istringstream in(WholeLines(out));
  std::string line;
  while (std::getline(in, line)) {
    Printed p;
    if (std::sscanf(line.c_str(), "%lf\t%d\t%d\t%d", &p.time, &p.mvalue, &p.left, &p.right) == 4) frames.push_back(p);
  }
  return frames;
}

// The RUN frames (type 8) the capture received, in order.
std::vector<Printed> CapturedFrames(const capture::CaptureFile& file) {
  std::vector<Printed> frames;
  for (const capture::Unit& u : file.units()) {
    if (u.kind != capture::Kind::Rx || u.size != wire::kFrameBytes) continue;
    const auto bytes = file.data(u);
    if (bytes[0] != 0x00 || bytes[1] != 0xAA) continue;
    const wire::Reply reply = wire::DecodeReply(bytes.data());
    if (reply.kind != wire::ReplyKind::Data) continue;
    const wire::MeasuredValues v = wire::DecodeDataFrame(reply.words);
    frames.push_back({0.0, v.Mvalue, v.Ledge, v.Redge});
  }
  return frames;
}

// How many of `printed` are found in `captured` in order (values alike).
std::size_t FoundInOrder(const std::vector<Printed>& printed, std::size_t count, const std::vector<Printed>& captured) {
  std::size_t found = 0, at = 0;
  for (; found < count; ++found) {
    const Printed& p = printed[found];
    while (at < captured.size() &&
           (captured[at].mvalue != p.mvalue || captured[at].left != p.left || captured[at].right != p.right))
      ++at;
    if (at == captured.size()) break;
    ++at;
  }
  return found;
}

using Kill = KillTest;

TEST_F(Kill, CaptureOpensAndHoldsEveryFramePrinted) {
  StartSensor({"--motion", "sweep"});
  int killed = 0, files = 0, opened = 0, closedClean = 0, noneYet = 0, refused = 0, streams = 0, videos = 0;
  std::size_t printedFrames = 0, mustHold = 0, held = 0, capturedFrames = 0, units = 0;
  for (int k = 0; k < Kills(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const fs::path run = dir / ("capture-" + std::to_string(k));
    fs::create_directories(run);
    const fs::path file = run / "line.qxcap";
    // RUN for most kills; VIDEO, a short verb, for every third.
    const bool video = k % 3 == 2;
    (video ? videos : streams) += 1;
    const pid_t pid = Start({QX_PRODUCT, "--port", link, "--capture", file.string(), video ? "video" : "stream"},
                            Env(run), run / "out.txt", run / "err.txt");
    ASSERT_GT(pid, 0);
    const bool wasRunning = KillAfter(pid, Uniform(0.1, video ? 2.5 : 4.0));
    killed += wasRunning;
    const std::vector<Printed> printed = video ? std::vector<Printed>{} : PrintedFrames(ReadBytes(run / "out.txt"));
    printedFrames += printed.size();
    if (!fs::exists(file)) {
      // Killed before the capture began: nothing can have been printed.
      EXPECT_TRUE(printed.empty());
      ++noneYet;
      continue;
    }
    ++files;
    std::string error;
    const auto capture = capture::CaptureFile::load(file.string(), &error);
    if (!capture) {
      // Only a capture that has nothing from the line yet may be refused
      // (killed as the file was made, or before the line opened), and then
      // nothing may have been printed.
      const bool empty = error.find("holds nothing from the line") != std::string::npos ||
                         error.find("is empty") != std::string::npos;
      EXPECT_TRUE(empty) << error;
      EXPECT_TRUE(printed.empty()) << error;
      (empty && printed.empty() ? noneYet : refused) += 1;
      continue;
    }
    ++opened;
    units += capture->units().size();
    if (!wasRunning) {
      EXPECT_TRUE(capture->cleanEnd()) << "a capture whose program ended by itself: " << capture->stopText()
                                       << "\n" << ReadBytes(run / "err.txt");
      closedClean += capture->cleanEnd();
    }
    const std::vector<Printed> captured = CapturedFrames(*capture);
    capturedFrames += captured.size();
    if (printed.empty()) continue;
    const double last = printed.back().time;
    const auto committed = std::count_if(printed.begin(), printed.end(),
                                         [last](const Printed& p) { return p.time <= last - kCommitSlack; });
    const auto must = static_cast<std::size_t>(committed);
    mustHold += must;
    // Everything printed is in the capture in its order, the last commit
    // interval's frames perhaps not.
    const std::size_t found = FoundInOrder(printed, printed.size(), captured);
    EXPECT_GE(found, must) << must << " frames printed before the last commit interval, " << captured.size()
                           << " captured, the first " << found << " printed found in order";
    held += std::min(found, must);
  }
  std::printf("capture: %d kills (%d while running; %d RUN, %d VIDEO), %d files checked: %d opened (%zu units), "
              "%d closed as they should by a program that had ended, %d killed before anything from the line, "
              "%d refused otherwise; "
              "%zu frames printed, %zu of them before the last commit interval, %zu of those in the capture "
              "(%zu RUN frames captured)\n",
              Kills(), killed, streams, videos, files, opened, units, closedClean, noneYet, refused, printedFrames,
              mustHold, held, capturedFrames);
}

}  // namespace
}  // namespace qx::kill

// --capture, --replay, info and retune.
#include "launcher/cli_replay.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/capture_toggle.h"
#include "capture/capture_info.h"
#include "capture/line_capture.h"
#include "capture/retune.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "launcher/cli_link.h"
#include "platform/clock.h"
#include "platform/line_tap.h"
#include "shell/status.h"

namespace qx::cli {
namespace {

// With `everyPort`, openReplay attaches the replay to every port from 1 up to this number;
// otherwise it attaches it to port 1 alone.
constexpr int kMaxPort = 255;
constexpr std::size_t kBlockBytes = 128;

// What a unit of this size is on this line.
std::string UnitsText(std::uint32_t size, std::uint64_t count) {
  // Names a count by its unit size, checked in order: frame, block, identification text, and
  // otherwise raw bytes, so size 40 with count 3 gives "3 of 40 bytes" and count 1 takes the
  // singular.
  const std::string n = std::to_string(count);
  if (size == kFrameSize) return n + (count == 1 ? " frame" : " frames");
  if (size == kBlockBytes) return n + (count == 1 ? " block" : " blocks");
  if (size == kVersionTextLength) return n + (count == 1 ? " identification text" : " identification texts");
  return n + " of " + std::to_string(size) + " bytes";
}

// The map is ordered by size, so units are listed smallest first; an empty map gives "nothing",
// and {128: 2} gives "2 blocks".
std::string Listing(const std::map<std::uint32_t, std::uint64_t>& counts) {
  std::string text;
  for (const auto& [size, count] : counts) text += (text.empty() ? "" : ", ") + UnitsText(size, count);
  return text.empty() ? "nothing" : text;
}

// "2026-12-14T16:30:00Z" plus seconds, in the same form; "" if unreadable.
std::string UtcPlus(const std::string& start, double seconds) {
  // The zeroed tm leaves any field that strptime does not set at zero.
  std::tm tm{};
  if (!strptime(start.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm)) return {};
  // timegm reads the fields as UTC, and the cast truncates the seconds, so "2026-12-14T16:30:00Z"
  // plus 90.7 s gives "2026-12-14T16:31:30Z".
  const std::time_t t = timegm(&tm) + static_cast<std::time_t>(seconds);
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The first identification text the sensor sent, as text.
std::string Identification(const qx::capture::CaptureFile& file) {
  // Only the first received unit of identification length counts; later ones are ignored.
  for (const auto& u : file.units())
    if (u.kind == qx::capture::Kind::Rx && u.size == kVersionTextLength) {
      const auto bytes = file.data(u);
      std::string text(bytes.begin(), bytes.end());
      // Trailing NUL, space, CR and LF are dropped, and any that remain inside become spaces, so
      // the text prints on one line.
      while (!text.empty() && (text.back() == '\0' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
      for (char& c : text)
        if (c == '\0' || c == '\r' || c == '\n') c = ' ';
      return CsvText(text);
    }
  // Empty when the sensor never sent one; Info then prints a placeholder.
  return {};
}

}  // namespace

int LineFiles::openReplay(Options& options, bool everyPort) {
  std::string error;
  file_ = qx::capture::CaptureFile::load(options.replay, &error);
  if (!file_) {
    Say("the capture is refused: " + error);
    return kUsage;
  }
  // info reads only the file, so no Replay is made and replay_ stays empty.
  if (options.verb == Verb::Info) return kOk;
  replay_ = std::make_shared<qx::capture::Replay>(file_, options.speed);
  // Each miss goes to standard error at once and is posted to the clock, so the window shows it on
  // a later event pass.
  replay_->onMiss([](const std::string& what) {
    Say("replay: " + what);
    qx::clock::post(qx::clock::now(), [what] { Show(Outcome::ReplayMiss, what); });
  });
  // The program opens the line at the rate the capture was made at.
  for (const auto& u : file_->units())
    if (u.kind == qx::capture::Kind::Open) {
      options.baud = u.baud;
      break;
    }
  for (int port = 1; port <= (everyPort ? kMaxPort : 1); ++port) qx::capture::attachReplay(port, replay_);
  // The command line always talks to COM1, the port the replay is attached to, whatever --port
  // said.
  options.port = "COM1";
  return kOk;
}

int LineFiles::startCapture(const Options& options) {
  qx::capture::WriterSettings settings;
  settings.sizeCap = options.captureCap;
  // Labels the capture with the program name and its build version.
  settings.program = std::string("M-OPT-QX-Vizoz ") + QX_VERSION;
  auto& capture = qx::capture::ProgramCapture();
  // Said on standard error at once, and in the window from the next event
  // pass (the tap runs inside a serial call).
  capture.onStopped([](const std::string& why) {
    Say(why);
    qx::clock::post(qx::clock::now(), [why] { ShowCaptureState(why.c_str()); });
  });
  std::string error;
  // A file that cannot be made stops the run with kCannotWrite.
  if (!capture.start(options.capture, settings, &error)) {
    Say(error);
    return kCannotWrite;
  }
  return kOk;
}

void LineFiles::finish() { qx::capture::ProgramCapture().stop(); }

int Info(const qx::capture::CaptureFile& file) {
  const qx::capture::Summary s = qx::capture::Summarize(file);
  const std::string sensor = Identification(file);
  std::printf("Capture: %s\n", file.path().c_str());
  std::printf("Program: %s\n", file.program().c_str());
  std::printf("Sensor: %s\n", sensor.empty() ? "(no identification in the capture)" : sensor.c_str());
  for (const auto& [device, baud] : s.opens) std::printf("Line: %s at %ld baud\n", device.c_str(), baud);
  std::printf("Start: %s\n", file.started().c_str());
  // If the start time cannot be read, End is printed empty, followed by the offset.
  const std::string end = UtcPlus(file.started(), s.seconds);
  std::printf("End: %s (%.3f s later)\n", end.c_str(), s.seconds);
  std::printf("Sent: %s (%llu bytes)\n", Listing(s.sent).c_str(), static_cast<unsigned long long>(s.sentBytes));
  std::printf("Received: %s (%llu bytes)\n", Listing(s.received).c_str(),
              static_cast<unsigned long long>(s.receivedBytes));
  std::printf("Discarded unread: %llu bytes\n", static_cast<unsigned long long>(s.discardedBytes));
  for (const auto& [label, text] : s.notes) std::printf("Note: %s: %s\n", label.c_str(), text.c_str());
  std::printf("Gaps (line quiet %.0f s or more): %llu", qx::capture::kGapSeconds,
              static_cast<unsigned long long>(s.gapCount));
  // The first gap is led by "; longest " and each later one by ", ".
  for (std::size_t i = 0; i < s.longestGaps.size(); ++i)
    std::printf("%s%.3f s at %.3f s", i == 0 ? "; longest " : ", ", s.longestGaps[i].seconds, s.longestGaps[i].at);
  std::printf("\n");
  // A clean end comes first, then any stop reason the capture holds, and only otherwise the
  // not-clean text.
  if (file.cleanEnd()) std::printf("End of capture: clean\n");
  else if (!file.stopText().empty()) std::printf("End of capture: %s\n", std::string(file.stopText()).c_str());
  else std::printf("End of capture: not clean (the program stopped without closing it; read up to its last commit)\n");
  return kOk;
}

int Retune(const Options& o, qx::capture::Replay& replay) {
  // Every VIDEO cycle the capture holds, through the program's own exchanges.
  std::vector<qx::capture::Profile> profiles;
  // Drives the program's own VIDEO exchange against the replay. The short-circuit means
  // CopyPPtoRAW36 runs only after PushGETRAW answers 8, and its result is ignored. The loop stops
  // at the first exchange that fails or when the replay is used up.
  while (!replay.finished()) {
    Sensor().src_flag = 0;
    if (PushGETRAW() != 8 || (CopyPPtoRAW36(), ReadData64Blocks(0)) != 1) break;
    profiles.push_back(Sensor().adcbuf);
  }
  // Without one full exchange there is nothing to cut, which is reported like a silent sensor.
  if (profiles.empty()) {
    Say("the capture holds no VIDEO profile");
    return kSilentSensor;
  }
  // Pixel spacing for the comparison, by integer division: 2048 virtual pixels give 8, while 300
  // give 1, as does anything below 256.
  const std::uint32_t spacing = Sensor().ccdvirtpixel >= 256 ? Sensor().ccdvirtpixel / 256 : 1;
  // The sensor cut with its fixed line, or in AUTO with the line it holds
  // (read in the capture's handshake).  The tried threshold is of the same
  // mode; an AUTO one is stored from the capture's first profile.
  const bool autoMode = Sensor().parameter.Video_Thd_Mode != 0;
  const std::uint32_t used = autoMode ? Sensor().parameter.Video_Thd_Auto : Sensor().parameter.Video_Thd_Fix;
  qx::capture::Cut recorded;
  // A recorded AUTO cut uses the threshold array read in the handshake, and a fixed cut a flat
  // line from the ADC maximum and the percent.
  recorded.threshold = autoMode ? Sensor().thdArrayEE : qx::capture::FlatThreshold(Sensor().ADCMAX, used);
  recorded.windowBegin = Sensor().parameter.Eval_Begin;
  recorded.windowEnd = Sensor().parameter.Eval_End;
  qx::capture::Setting tried;
  tried.mode = autoMode ? qx::capture::ThresholdMode::Auto : qx::capture::ThresholdMode::Fixed;
  tried.percent = static_cast<std::uint32_t>(o.threshold);
  // The window is taken from the options only when --window was given; a begin of -1 keeps both
  // recorded ends.
  tried.windowBegin = o.windowBegin >= 0 ? o.windowBegin : recorded.windowBegin;
  tried.windowEnd = o.windowBegin >= 0 ? o.windowEnd : recorded.windowEnd;
  // The tried cut is built from the first profile alone, and the same cut is then applied to every
  // profile.
  const qx::capture::Cut cut = qx::capture::MakeCut(tried, profiles.front(), Sensor().ADCMAX);
  const char* mode = autoMode ? "AUTO " : "";
  std::printf("Recorded: %sthreshold %u %%%s window %d:%d\n", mode, used,
              autoMode ? " (the line the sensor holds)" : "", recorded.windowBegin, recorded.windowEnd);
  // Prints the window of the cut as it was made, not the raw option values.
  std::printf("Tried: %sthreshold %d %%%s window %d:%d\n", mode, o.threshold,
              autoMode ? " (of the capture's first profile)" : "", cut.windowBegin, cut.windowEnd);
  std::printf("%s\n", qx::capture::RetuneText(qx::capture::Retune(profiles, recorded, cut, spacing)).c_str());
  return kOk;
}

}  // namespace qx::cli

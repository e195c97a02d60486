// The station record and the station calibration over the axes' streams.
#include "launcher/cli_station_record.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "launcher/cli_link.h"
#include "launcher/cli_options.h"
#include "launcher/cli_station_streams.h"
#include "station_axes/station_file.h"
#include "station_axes/station_record.h"
#include "station_axes/station_values.h"
#include "station_axes/tick_pairer.h"

namespace qx::cli {
namespace {

using qx::station::AxisFrame;
using qx::station::kMaxAxes;

// Seconds the axes have to connect (handshake with retries) before the
// station starts without them.
constexpr double kConnectLimit = 20.0;
// Poll timeout of each loop pass, 20 ms, so deadlines and the interrupt flag are checked often.
constexpr double kPollStep = 0.02;

// Set only by the signal handler and read by the waiting loops of both verbs, which stop at their
// next pass.
volatile std::sig_atomic_t interrupted = 0;
void Interrupt(int) { interrupted = 1; }

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Starts the axes and waits until each has named its sensor or ended.
// kOk when at least one axis runs; else the first axis' exit code.
int StartAxes(const StationOptions& o, StationStreams* streams) {
  // The handlers are installed before the axes start, so an interrupt during the connect wait also
  // ends it.
  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  if (!streams->Start(o.ports, o.bauds, o.capture)) {
    Say("cannot start the processes of the axes");
    return kCannotStart;
  }
  const double until = MonotonicNow() + kConnectLimit;
  while (!streams->AllNamedOrEnded() && MonotonicNow() < until && !interrupted)
    streams->Poll(kPollStep, [](std::size_t, const AxisFrame&) {}, [](std::size_t) {});
  // Axes still unnamed at the deadline or interrupt are terminated and marked ended, so later
  // phases see them as missing.
  streams->StopUnnamed();
  for (const AxisInfo& a : streams->axes())
    if (a.named && !a.ended) return kOk;
  streams->Stop();
  // Uses the first axis' exit code when it is positive, otherwise kSilentSensor.
  const int first = streams->axes().empty() ? kSilentSensor : streams->axes().front().exitCode;
  Say("no sensor of the station answered");
  return first > 0 ? first : kSilentSensor;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<qx::station::RecordAxis> RecordAxes(const StationStreams& s) {
  std::vector<qx::station::RecordAxis> axes;
  for (const AxisInfo& a : s.axes()) {
    qx::station::RecordAxis r;
    r.device = a.device;
    // An axis counts as present only if it named its sensor and had not ended when the connect
    // phase finished.
    r.present = a.named && !a.ended;
    r.identification = a.identification;
    r.firmware = a.firmware;
    // A negative exit code gets the connect-timeout wording; any other code is quoted in the text.
    r.missingWhy = a.exitCode < 0 ? "the sensor did not connect in time"
                                  : "the sensor did not connect (exit status " + std::to_string(a.exitCode) + ")";
    axes.push_back(r);
  }
  return axes;
}

qx::station::RecordHead Head(const StationOptions& o, const StationStreams& s) {
  return qx::station::HeadAt(std::time(nullptr), o.interval, o.samples, RecordAxes(s));
}

}  // namespace

int StationRecord(const StationOptions& o) {
  // Tested before anything starts, so no axis process is run for an output that would be refused.
  if (Exists(o.out) && !o.force) {
    Say(o.out + " exists; add --force to replace it");
    return kCannotWrite;
  }
  qx::station::StationSettings settings;
  settings.axes = o.ports.size();
  std::string error;
  if (!qx::station::ReadStationFile(o.stationFile, &settings, &error)) {
    Say(error);
    return kBadFile;
  }
  // Whatever the station file held, the axis count written is the number of --port options.
  settings.axes = o.ports.size();
  StationStreams streams;
  if (const int code = StartAxes(o, &streams)) return code;
  // The output is opened only after at least one axis runs, so a failed connect leaves an existing
  // file as it was.
  File file(std::fopen(o.out.c_str(), "w"), std::fclose);
  if (!file) {
    streams.Stop();
    Say("cannot write " + o.out);
    return kCannotWrite;
  }
  const qx::station::RecordHead head = Head(o, streams);
  std::fputs(qx::station::RecordHeader(head, settings).c_str(), file.get());
  // The header is flushed at once, so the file is complete up to its last row even if the run is
  // stopped.
  std::fflush(file.get());

  const std::size_t axes = o.ports.size();
  const double start = MonotonicNow();
  qx::station::TickPairer pairer(axes, start, o.interval);
  for (std::size_t i = 0; i < axes; ++i)
    if (streams.axes()[i].ended) pairer.End(i);
  qx::station::MissingTally tally;
  int rows = 0;
  bool writeFailed = false;
  // Stops at the requested count, on interrupt, or when a row cannot be written.
  while (rows < o.samples && !interrupted && !writeFailed) {
    streams.Poll(kPollStep, [&](std::size_t axis, const AxisFrame& f) { pairer.Add(axis, f); },
                 [&](std::size_t axis) { pairer.End(axis); });
    for (const qx::station::Pair& pair : pairer.Due(MonotonicNow())) {
      // One poll can make several pairs due, so the count is checked again for each pair.
      if (rows >= o.samples) break;
      const qx::station::StationValues v = qx::station::Evaluate(pair, settings);
      tally.Add(v, axes);
      std::fputs(qx::station::RecordRow(pair.anchor - start, v, axes).c_str(), file.get());
      // Each row is flushed and checked; one failed flush ends the loop, and the notes are still
      // attempted.
      writeFailed = std::fflush(file.get()) != 0;
      ++rows;
    }
    // When every axis has ended, no more frames can come, so the loop ends short and the note
    // below records it.
    if (streams.AllEnded()) break;
  }
  streams.Stop();
  // What the rows do not say by themselves.
  std::array<std::string, kMaxAxes> tails;
  for (std::size_t i = 0; i < axes; ++i) {
    const AxisInfo& a = streams.axes()[i];
    // Marked only for an axis that named its sensor and later ended with kSilentSensor, meaning it
    // went silent during the record.
    if (a.named && a.ended && a.exitCode == kSilentSensor) tails[i] = "; the sensor stopped answering";
  }
  std::fputs(tally.Notes(head.axes, tails).c_str(), file.get());
  if (rows < o.samples)
    std::fprintf(file.get(), "Note:\tended after %d of %d samples%s\n", rows, o.samples,
                 interrupted ? " (interrupted)" : "");
  // A failure from any flush, earlier or this one, makes the whole record kCannotWrite.
  writeFailed = std::fflush(file.get()) != 0 || writeFailed;
  if (writeFailed) {
    Say("cannot write " + o.out);
    return kCannotWrite;
  }
  // An interrupt returns 130 only after the notes are written and flushed.
  if (interrupted) return kInterrupted;
  // The first axis with missing samples sets kSilentSensor, even though the record itself was
  // written.
  for (std::size_t i = 0; i < axes; ++i)
    if (tally.missing(i) > 0) {
      Say("axis " + std::to_string(i + 1) + " (" + streams.axes()[i].device + ") is missing in " +
          std::to_string(tally.missing(i)) + " of " + std::to_string(rows) + " samples; the record marks them");
      return kSilentSensor;
    }
  return rows == o.samples ? kOk : kSilentSensor;
}

// The existing settings are read first and only the offsets are replaced, so the station file
// keeps all other values.
int StationReference(const StationOptions& o) {
  qx::station::StationSettings settings;
  std::string error;
  if (!qx::station::ReadStationFile(o.stationFile, &settings, &error)) {
    Say(error);
    return kBadFile;
  }
  settings.axes = o.ports.size();
  StationStreams streams;
  if (const int code = StartAxes(o, &streams)) return code;
  std::array<std::vector<std::int32_t>, kMaxAxes> readings;
  // Collection is finished when each axis has o.samples readings or has ended.
  const auto enough = [&] {
    for (std::size_t i = 0; i < o.ports.size(); ++i)
      if (readings[i].size() < static_cast<std::size_t>(o.samples) && !streams.axes()[i].ended) return false;
    return true;
  };
  while (!enough() && !interrupted)
    streams.Poll(kPollStep, [&](std::size_t axis, const AxisFrame& f) {
      // Each axis is capped at o.samples readings; later frames from a faster axis are dropped.
      if (readings[axis].size() < static_cast<std::size_t>(o.samples)) readings[axis].push_back(f.umValue);
    }, [](std::size_t) {});
  streams.Stop();
  if (interrupted) return kInterrupted;
  // An axis that ended short of o.samples readings stops the calibration before anything is
  // written.
  for (std::size_t i = 0; i < o.ports.size(); ++i)
    if (readings[i].size() < static_cast<std::size_t>(o.samples)) {
      Say("axis " + std::to_string(i + 1) + " (" + o.ports[i] + ") gave " + std::to_string(readings[i].size()) +
          " of " + std::to_string(o.samples) + " readings; the station file is unchanged");
      return kSilentSensor;
    }
  const auto offsets = qx::station::ReferenceOffsets(readings, o.ports.size(), o.diameter);
  settings.offset = *offsets;
  if (!qx::station::WriteStationFile(o.stationFile, settings)) {
    Say("cannot write the station file " + o.stationFile);
    return kCannotWrite;
  }
  for (std::size_t i = 0; i < o.ports.size(); ++i)
    std::printf("Axis %zu: %s\tOffset[um] %s\n", i + 1, o.ports[i].c_str(),
                qx::station::UmText(settings.offset[i]).c_str());
  return kOk;
}

}  // namespace qx::cli

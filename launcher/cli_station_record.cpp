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
#include "station_axes/station_values.h"
#include "station_axes/tick_pairer.h"

namespace qx::cli {
namespace {

using qx::station::AxisFrame;
using qx::station::kMaxAxes;

// Seconds the axes have to connect (handshake with retries) before the
// station starts without them.
constexpr double kConnectLimit = 20.0;
constexpr double kPollStep = 0.02;

volatile std::sig_atomic_t interrupted = 0;
void Interrupt(int) { interrupted = 1; }

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::string Um(const std::optional<double>& v) {
  if (!v) return "-";
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", *v);
  return b;
}
std::string Verdict(const std::optional<bool>& ok) { return !ok ? "-" : *ok ? "OK" : "NOK"; }
std::string Band(const qx::station::Band& b) { return Um(b.lower) + " .. " + Um(b.upper); }

// Starts the axes and waits until each has named its sensor or ended.
// kOk when at least one axis runs; else the first axis' exit code.
int StartAxes(const StationOptions& o, StationStreams* streams) {
  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  if (!streams->Start(o.ports, o.bauds)) {
    Say("cannot start the processes of the axes");
    return kCannotStart;
  }
  const double until = MonotonicNow() + kConnectLimit;
  while (!streams->AllNamedOrEnded() && MonotonicNow() < until && !interrupted)
    streams->Poll(kPollStep, [](std::size_t, const AxisFrame&) {}, [](std::size_t) {});
  streams->StopUnnamed();
  for (const AxisInfo& a : streams->axes())
    if (a.named && !a.ended) return kOk;
  streams->Stop();
  const int first = streams->axes().empty() ? kSilentSensor : streams->axes().front().exitCode;
  Say("no sensor of the station answered");
  return first > 0 ? first : kSilentSensor;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void WriteHeader(std::FILE* f, const StationOptions& o, const StationStreams& s,
                 const qx::station::StationSettings& settings) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::fprintf(f, "Station record\nDate:\t%s\nTime:\t%s\nTime-Increment[s]:\t%g\nNumber of Samples:\t%d\nAxes:\t%zu\n",
               date, time, o.interval, o.samples, o.ports.size());
  for (std::size_t i = 0; i < s.axes().size(); ++i) {
    const AxisInfo& a = s.axes()[i];
    if (a.named && !a.ended)
      std::fprintf(f, "Axis %zu:\t%s\t%s\tFirmware %s\tOffset[um] %s\tBand[um] %s\n", i + 1, a.device.c_str(),
                   a.identification.c_str(), a.firmware.c_str(), Um(settings.offset[i]).c_str(),
                   Band(settings.width[i]).c_str());
    else if (a.exitCode < 0)
      std::fprintf(f, "Axis %zu:\t%s\tMISSING\tthe sensor did not connect in time\n", i + 1, a.device.c_str());
    else
      std::fprintf(f, "Axis %zu:\t%s\tMISSING\tthe sensor did not connect (exit status %d)\n", i + 1,
                   a.device.c_str(), a.exitCode);
  }
  std::fprintf(f, "Diameter band[um]:\t%s\nOvality band[um]:\t%s\n", Band(settings.diameter).c_str(),
               Band(settings.ovality).c_str());
  std::string columns = "TIME[s]";
  for (std::size_t i = 0; i < o.ports.size(); ++i) columns += "\tAXIS " + std::to_string(i + 1) + "[um]";
  columns += "\tDIAMETER[um]\tOVALITY[um]\tGAP[ms]";
  for (std::size_t i = 0; i < o.ports.size(); ++i) columns += "\tAXIS " + std::to_string(i + 1);
  columns += "\tDIAMETER\tOVALITY";
  std::fprintf(f, "%s\n", columns.c_str());
}

void WriteRow(std::FILE* f, double time, const qx::station::StationValues& v, std::size_t axes) {
  std::string row;
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", time);
  row += t;
  for (std::size_t i = 0; i < axes; ++i) row += "\t" + (v.width[i] ? Um(v.width[i]) : std::string("MISSING"));
  std::snprintf(t, sizeof t, "%.3f", v.gap * 1000.0);
  row += "\t" + Um(v.diameter) + "\t" + Um(v.ovality) + "\t" + t;
  for (std::size_t i = 0; i < axes; ++i) row += "\t" + (v.width[i] ? Verdict(v.widthOk[i]) : std::string("MISSING"));
  row += "\t" + Verdict(v.diameterOk) + "\t" + Verdict(v.ovalityOk);
  std::fprintf(f, "%s\n", row.c_str());
}

}  // namespace

int StationRecord(const StationOptions& o) {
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
  settings.axes = o.ports.size();
  StationStreams streams;
  if (const int code = StartAxes(o, &streams)) return code;
  File file(std::fopen(o.out.c_str(), "w"), std::fclose);
  if (!file) {
    streams.Stop();
    Say("cannot write " + o.out);
    return kCannotWrite;
  }
  WriteHeader(file.get(), o, streams, settings);
  std::fflush(file.get());

  const std::size_t axes = o.ports.size();
  const double start = MonotonicNow();
  qx::station::TickPairer pairer(axes, start, o.interval);
  for (std::size_t i = 0; i < axes; ++i)
    if (streams.axes()[i].ended) pairer.End(i);
  std::array<std::size_t, kMaxAxes> missing{};
  std::array<std::optional<int>, kMaxAxes> firstMissing{};
  int rows = 0;
  bool writeFailed = false;
  while (rows < o.samples && !interrupted && !writeFailed) {
    streams.Poll(kPollStep, [&](std::size_t axis, const AxisFrame& f) { pairer.Add(axis, f); },
                 [&](std::size_t axis) { pairer.End(axis); });
    for (const qx::station::Pair& pair : pairer.Due(MonotonicNow())) {
      if (rows >= o.samples) break;
      const qx::station::StationValues v = qx::station::Evaluate(pair, settings);
      for (std::size_t i = 0; i < axes; ++i)
        if (!v.width[i]) {
          ++missing[i];
          if (!firstMissing[i]) firstMissing[i] = rows + 1;
        }
      WriteRow(file.get(), pair.anchor - start, v, axes);
      writeFailed = std::fflush(file.get()) != 0;
      ++rows;
    }
    if (streams.AllEnded()) break;
  }
  streams.Stop();
  // What the rows do not say by themselves.
  for (std::size_t i = 0; i < axes; ++i) {
    const AxisInfo& a = streams.axes()[i];
    if (missing[i] == 0) continue;
    std::fprintf(file.get(), "Note:\tAxis %zu (%s) missing in %zu of %d samples, first in sample %d%s\n", i + 1,
                 a.device.c_str(), missing[i], rows, *firstMissing[i],
                 a.named && a.ended && a.exitCode == kSilentSensor ? "; the sensor stopped answering" : "");
  }
  if (rows < o.samples)
    std::fprintf(file.get(), "Note:\tended after %d of %d samples%s\n", rows, o.samples,
                 interrupted ? " (interrupted)" : "");
  writeFailed = std::fflush(file.get()) != 0 || writeFailed;
  if (writeFailed) {
    Say("cannot write " + o.out);
    return kCannotWrite;
  }
  if (interrupted) return kInterrupted;
  for (std::size_t i = 0; i < axes; ++i)
    if (missing[i] > 0) {
      Say("axis " + std::to_string(i + 1) + " (" + streams.axes()[i].device + ") is missing in " +
          std::to_string(missing[i]) + " of " + std::to_string(rows) + " samples; the record marks them");
      return kSilentSensor;
    }
  return rows == o.samples ? kOk : kSilentSensor;
}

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
  const auto enough = [&] {
    for (std::size_t i = 0; i < o.ports.size(); ++i)
      if (readings[i].size() < static_cast<std::size_t>(o.samples) && !streams.axes()[i].ended) return false;
    return true;
  };
  while (!enough() && !interrupted)
    streams.Poll(kPollStep, [&](std::size_t axis, const AxisFrame& f) {
      if (readings[axis].size() < static_cast<std::size_t>(o.samples)) readings[axis].push_back(f.umValue);
    }, [](std::size_t) {});
  streams.Stop();
  if (interrupted) return kInterrupted;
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
    std::printf("Axis %zu: %s\tOffset[um] %s\n", i + 1, o.ports[i].c_str(), Um(settings.offset[i]).c_str());
  return kOk;
}

}  // namespace qx::cli

// One run of the window's station: the axes' processes, the pairing at the
// panel's interval, the values of every pair and where they go - the roll
// of recent diameters and ovalities, the statistics of both, the rows for
// the CSV export, the station record file while RECORD is on, and the
// broker while the window publishes.  No panel here: the station panel is
// the view over it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/statistics.h"
#include "station_axes/station_record.h"
#include "station_axes/station_values.h"
#include "station_axes/tick_pairer.h"
#include "station_window/axis_processes.h"
#include "station_window/station_publish.h"

namespace qx::station_window {

struct StationRow {
  double seconds = 0;  // since STATION RUN
  qx::station::StationValues values;
};

struct AxisState {
  int com = 0;
  std::string device;
  long baud = 19200;  // the rate its sensor runs at
  bool named = false;
  bool ended = false;
  int exitCode = 0;
  std::string identification;
  std::string firmware;
  std::uint64_t frames = 0;
};

class StationRun {
 public:
  // Pairs kept for the roll graphs.
  static constexpr std::size_t kRoll = 300;
  // Seconds the axes have to connect (a handshake with its retries) before
  // pairing starts without them.
  static constexpr double kConnectLimit = 20.0;

  StationRun();
  ~StationRun();

  // Starts one stream per axis, each at its own baud rate; false with the
  // reason when not.
  bool Start(const std::string& program, const std::vector<AxisState>& axes, double interval,
             const qx::station::StationSettings& settings, const std::string& capture, std::string* error);
  // Pairs whatever is settled by now (monotonic seconds); true when a new
  // pair came.
  bool Poll(double now);
  // Stops the axes and any record (its notes written).
  void Stop();
  bool running() const { return running_; }

  // The record file: header now, one row per pair, notes at the end.
  bool StartRecord(const std::string& path, std::string* error);
  void StopRecord();
  bool recording() const { return record_ != nullptr; }
  // The pairs of this run (the last one's after it stopped) as CSV.
  bool ExportCsv(const std::string& path) const;

  // Publishing while the window's PUBLISH is on; `publisher` outlives the run.
  void PublishTo(StationPublisher* publisher) { publisher_ = publisher; }

  const std::vector<AxisState>& axes() const { return axes_; }
  const std::optional<qx::station::StationValues>& last() const { return last_; }
  const std::deque<StationRow>& roll() const { return roll_; }
  const std::vector<StationRow>& rows() const { return rows_; }
  const MeasurementStatistics& diameterStatistics() const { return diameterStats_; }
  const MeasurementStatistics& ovalityStatistics() const { return ovalityStats_; }
  const qx::station::StationSettings& settings() const { return settings_; }
  double start() const { return start_; }

 private:
  void Take(const qx::station::Pair& pair);
  std::vector<qx::station::RecordAxis> RecordAxes() const;

  AxisProcesses processes_;
  std::vector<AxisState> axes_;
  qx::station::StationSettings settings_;
  std::unique_ptr<qx::station::TickPairer> pairer_;
  double start_ = 0;
  double interval_ = 0.1;
  bool running_ = false;
  std::optional<qx::station::StationValues> last_;
  std::deque<StationRow> roll_;
  std::vector<StationRow> rows_;
  MeasurementStatistics diameterStats_{};
  MeasurementStatistics ovalityStats_{};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> record_{nullptr, std::fclose};
  std::string recordPath_;
  double recordStart_ = 0;
  qx::station::MissingTally tally_;
  std::vector<qx::station::RecordAxis> recordAxes_;
  StationPublisher* publisher_ = nullptr;
};

// Seconds on the machine's monotonic clock, the clock the axes stamp
// their frames with.
double MonotonicSeconds();
// Milliseconds since 1970 (UTC).
std::int64_t UtcMilliseconds();

// The CSV of a station's pairs: a column line, then per pair its time,
// each axis' width (empty when missing) and verdict ("MISSING"), diameter,
// ovality, the gap and their verdicts.
std::string StationCsv(const std::vector<StationRow>& rows, std::size_t axes);

}  // namespace qx::station_window

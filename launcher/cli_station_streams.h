// The axes of a station while they stream: one child process per sensor
// (`--port DEVICE stream`), their lines read as they come and turned into
// frames, each axis' sensor named by its first line, and an axis that ends
// (it did not connect, its sensor stopped answering) noted with its exit
// code.  Nothing here waits on one axis: a silent one holds no other up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/cli_axis_process.h"
#include "station_axes/pairing.h"

namespace qx::cli {

struct AxisInfo {
  std::string device;
  std::string identification;  // from its first line; empty until then
  std::string firmware;
  bool named = false;          // its first line came
  bool ended = false;          // its output closed
  int exitCode = -1;           // once ended
  std::uint64_t frames = 0;
};

class StationStreams {
 public:
  using FrameCall = std::function<void(std::size_t axis, const qx::station::AxisFrame&)>;
  using EndCall = std::function<void(std::size_t axis)>;

  // Starts one stream per device (each capturing its line into
  // AxisCaptureFile when `capture` is given); false when the program could
  // not be started at all.
  bool Start(const std::vector<std::string>& devices, const std::vector<long>& bauds,
             const std::string& capture = {});
  // Waits up to `seconds` on the axes' output and hands on what came.
  void Poll(double seconds, const FrameCall& onFrame, const EndCall& onEnd);
  // Stops every axis still running and collects the exit codes.
  void Stop();
  // Stops the axes that have not named their sensor yet (still connecting
  // when the station starts without them), so none joins later.
  void StopUnnamed();

  const std::vector<AxisInfo>& axes() const { return info_; }
  bool AllNamedOrEnded() const;
  bool AllEnded() const;

 private:
  void Take(std::size_t axis, const std::string& line, const FrameCall& onFrame);

  std::vector<AxisInfo> info_;
  std::array<AxisProcess, qx::station::kMaxAxes> processes_;
};

// Seconds on the machine's monotonic clock, as the streams stamp frames.
double MonotonicNow();

}  // namespace qx::cli

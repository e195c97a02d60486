// The axes of the window's station while they stream: the program itself
// started once per axis as a child process (`--port DEVICE --baud RATE
// [--capture FILE.axisN] stream`, through QProcess), its lines read as the
// event loop delivers them.  Each child owns its line and keeps its own
// pace; one that hangs or ends holds no other up.  Nothing here blocks.
#pragma once

#include <QProcess>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "station_axes/stream_line.h"

namespace qx::station_window {

struct AxisLine {
  std::string device;
  long baud = 19200;
};

class AxisProcesses {
 public:
  using SensorCall = std::function<void(std::size_t axis, const qx::station::SensorLine&)>;
  using FrameCall = std::function<void(std::size_t axis, const qx::station::AxisFrame&)>;
  using EndCall = std::function<void(std::size_t axis, int exitCode)>;  // -1: crashed or killed

  AxisProcesses() = default;
  ~AxisProcesses() { Stop(); }
  AxisProcesses(const AxisProcesses&) = delete;
  AxisProcesses& operator=(const AxisProcesses&) = delete;

  void OnSensor(SensorCall call) { onSensor_ = std::move(call); }
  void OnFrame(FrameCall call) { onFrame_ = std::move(call); }
  void OnEnd(EndCall call) { onEnd_ = std::move(call); }

  // Starts `program` once per line; `capture` (when given) is the base name
  // of one capture file per axis.  False when a child could not be
  // started (those started are stopped again).
  bool Start(const std::string& program, const std::vector<AxisLine>& lines, const std::string& capture,
             std::string* error);
  // Asks every child to end (SIGTERM: RUN stops cleanly) and waits a moment
  // for each, killing one that does not end.
  void Stop();
  bool running() const;

 private:
  void Read(std::size_t axis);

  std::array<std::unique_ptr<QProcess>, qx::station::kMaxAxes> children_;
  std::array<bool, qx::station::kMaxAxes> named_{};
  SensorCall onSensor_;
  FrameCall onFrame_;
  EndCall onEnd_;
};

}  // namespace qx::station_window

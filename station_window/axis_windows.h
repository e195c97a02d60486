// The axes' own windows (SET UP on the station panel): for each axis this
// program started again with its full window (handshake, parameter
// panels, RUN/VIDEO, identity) on the axis' COM port and baud rate, with a
// settings file of its own, as a child process (QProcess).  A window names
// its sensor on its standard output whenever it connects; it is asked to
// close through its standard input (axis_window.h), and killed only when
// it does not close in time.  Nothing here blocks but CloseAll.
#pragma once

#include <QProcess>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "station_axes/pairing.h"
#include "station_axes/stream_line.h"

namespace qx::station_window {

// What one axis' window is started with.
struct AxisWindowStart {
  std::size_t axis = 0;  // 0-based
  int com = 0;
  std::string device;    // the device COM `com` opens in the station window
  long baud = 19200;
  std::string settings;  // its own settings file
  int left = 0, top = 0; // where it is shown (beside the station's window)
};

// The arguments an axis' window is started with, after the program.
std::vector<std::string> AxisWindowArguments(const AxisWindowStart& start);
// Makes `path` (the axis window's settings file) name the axis' COM port,
// its baud rate and where the window is shown, keeping all else in it;
// false when it cannot be written.
bool PrepareAxisSettings(const AxisWindowStart& start);

class AxisWindows {
 public:
  using SensorCall = std::function<void(std::size_t axis, const qx::station::SensorLine&)>;
  using EndCall = std::function<void(std::size_t axis)>;

  AxisWindows() = default;
  ~AxisWindows() { CloseAll(); }
  AxisWindows(const AxisWindows&) = delete;
  AxisWindows& operator=(const AxisWindows&) = delete;

  void OnSensor(SensorCall call) { onSensor_ = std::move(call); }
  void OnEnd(EndCall call) { onEnd_ = std::move(call); }

  // Starts the window; false with the reason when it could not be.
  bool Open(const std::string& program, const AxisWindowStart& start, std::string* error);
  // Brings an open window to the front.
  void Raise(std::size_t axis);
  // Asks the window to close as the operator would and returns; the end
  // call tells when it has (it is killed when it does not end in time).
  void Close(std::size_t axis);
  // Every window at once, at shut-down: all are asked first, then each is
  // waited for.
  void CloseAll();
  // Running, closing included: its line is still its own.
  bool open(std::size_t axis) const;
  bool any() const;

 private:
  void Read(std::size_t axis);
  void Wait(std::size_t axis);

  std::array<std::unique_ptr<QProcess>, qx::station::kMaxAxes> windows_;
  SensorCall onSensor_;
  EndCall onEnd_;
};

}  // namespace qx::station_window

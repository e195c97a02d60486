// The STATION panel: a view over the window's station run.  The operator
// names the COM ports of two (or three) sensors and STATION RUN starts RUN
// on every axis at once, each as this program run again on its own port
// (station_run.h).  The panel shows each axis' width (M-VAL[um] with the
// station's offset) with OK/NOK, the mean diameter and the ovality with
// OK/NOK, a missing axis marked MISSING, roll graphs of diameter and
// ovality and a statistics strip of both; RECORD writes the station record
// file, EXPORT CSV the run's pairs, and while the window publishes the
// pairs go to the broker too.
//
// Each axis row has its own baud rate and SET UP: the axis in a window of
// its own (this program again on the axis' line, axis_windows.h), where
// the operator connects, sets parameters, runs RUN and VIDEO; the panel
// names each axis' sensor once a window or a run has.  REFERENCE runs the
// station calibration on a rod of the given diameter (station_reference.h)
// and shows the offsets it stored.  One owner per line: STATION RUN and
// REFERENCE are refused while an axis' window is open (closing it for the
// operator could lose what is being set up there), SET UP while the
// station runs or calibrates.  The rows' COM ports and baud rates are kept
// in the station's settings file.
//
// The window's own sensor keeps its line: an axis may not be the COM port
// the window is connected on (two owners of one line), and the in-process
// virtual sensor of the demo cannot be an axis (it is no device).
#pragma once

#include <QTimer>

#include <array>
#include <memory>
#include <string>

#include "station_axes/station_values.h"
#include "station_window/axis_windows.h"
#include "station_window/station_publish.h"
#include "station_window/station_reference.h"
#include "station_window/station_run.h"

namespace qx::station_window {

class StationPanel {
 public:
  // The base name of the axes' captures (from --capture), empty for none.
  void SetCapture(const std::string& capture) { capture_ = capture; }
  // Takes over the panel the start-up loaded (app/station_slot.h); false
  // when there is none.
  bool Attach(int panel);
  // Stops the run (the axes end, a record gets its notes); at shut-down.
  void ShutDown();
  int panel() const { return panel_; }

  void Open();
  void Close();
  void Run();
  void Stop();
  void Record(bool on);
  void Export();
  // The axis (0-based) in a window of its own, or that window closed.
  void SetUp(std::size_t axis, bool on);
  void Reference();
  // A row's baud rate changed: kept in the station's settings file.
  void BaudChanged();

  StationRun& run() { return run_; }
  const AxisWindows& windows() const { return windows_; }
  bool calibrating() const { return reference_.running(); }

 private:
  void Tick();
  void Show();
  void ShowValues();
  void ShowRoll();
  void ShowStatistics();
  void Status(const std::string& text);
  void StartPublishing();
  // The line of one row: false with the reason when it cannot be an axis
  // (no COM port, no device, the window's own line).
  bool RowLine(std::size_t row, AxisState* axis, std::string* why) const;
  // The rows' lines for a station of two or three; false with the reason.
  bool NamedAxes(std::vector<AxisState>* axes, std::string* why) const;
  // A reason not to take the axes' lines now, empty when free.
  std::string LinesBusy(const std::vector<AxisState>& axes) const;
  // The station's settings file, read again (offsets and the rows' lines).
  bool ReadStation(std::string* why);
  // The rows' COM ports and baud rates into the station's settings file.
  void KeepLines();
  void ReferenceDone(bool ok, const std::string& why, double diameter);
  void ShowRowLocks();
  std::string RowName(std::size_t row) const;

  int panel_ = 0;
  std::string capture_;
  qx::station::StationSettings station_;  // as the station's settings file last read
  std::array<std::string, qx::station::kMaxAxes> identity_;        // each row's sensor, once named
  std::array<std::string, qx::station::kMaxAxes> identityDevice_;  // the device it was named on
  std::array<std::string, qx::station::kMaxAxes> windowDevice_;    // the device each window was opened on
  AxisWindows windows_;
  StationReference reference_;
  StationRun run_;
  StationPublisher publisher_;
  std::unique_ptr<QTimer> timer_;
  bool publishing_ = false;  // PUBLISH as last seen
  double lastRoll_ = 0;
  std::size_t shownRows_ = 0;
  std::string valuesTip_;     // the values table's own tooltip
  std::string shownSensors_;  // the sensors its tooltip names now
};

// The base name of a run's captures: `capture` while FILE.axis1 ... are
// free, else the first free of FILE-2, FILE-3, ... (a capture is always a
// new file, and each STATION RUN of a window gets captures of its own).
std::string FreeCaptureBase(const std::string& capture, std::size_t axes);

// The program's one station panel.
StationPanel& WindowStation();

// Registers the panel's callbacks and the main panel's STATION button, and
// loads the panel when the window starts.
void RegisterStationPanel(const std::string& capture);

}  // namespace qx::station_window

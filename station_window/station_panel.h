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
// The window's own sensor keeps its line: an axis may not be the COM port
// the window is connected on (two owners of one line), and the in-process
// virtual sensor of the demo cannot be an axis (it is no device).
#pragma once

#include <QTimer>

#include <memory>
#include <string>

#include "station_window/station_publish.h"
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

  StationRun& run() { return run_; }

 private:
  void Tick();
  void Show();
  void ShowValues();
  void ShowRoll();
  void ShowStatistics();
  void Status(const std::string& text);
  void StartPublishing();

  int panel_ = 0;
  std::string capture_;
  StationRun run_;
  StationPublisher publisher_;
  std::unique_ptr<QTimer> timer_;
  bool publishing_ = false;  // PUBLISH as last seen
  double lastRoll_ = 0;
  std::size_t shownRows_ = 0;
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

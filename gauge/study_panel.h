// The GAUGE STUDY panel: a view over the study's collector, figures and
// chart.  The operator sets reference, tolerance, count and mode; START
// begins a study (continuous: RUN runs until the count is reached), TAKE
// VALUE takes the next frame (one per click; RUN runs for one frame when
// no loop is running); each value is listed as it comes, the figures and
// the I-MR chart follow at a steady pace, REPORT saves the PDF and the CSV.
// CHART switches the chart area to the I-MR chart of the last 100 values of
// RUN (with its limits and signals listed in place of the study's values),
// drawn at the statistics strip's pace while RUN delivers.
#pragma once

#include <string>

#include "gauge/study_report.h"
#include "gauge/run_window.h"
#include "gauge/study_sink.h"

namespace gauge {

class StudyPanel {
 public:
  // After the panel is loaded: places it, fills the help, listens to the
  // station's acquisition.  Detach undoes it and discards the panel.
  void Attach(int panel);
  void Detach();
  int panel() const { return panel_; }

  void Open();
  void Start();
  void Take();
  void Report();
  void Close();
  // CHART: the study's values or the last RUN values.
  void ChartSource();

  // The study as it stands (inputs from the panel, values, figures, chart).
  StudyRecord Current() const;

 private:
  void OnValue(double value, std::size_t index, bool done);
  void Refresh();
  void ShowFigures(const StudyRecord& study);
  void PlotCharts(const StudyRecord& study);
  bool ShowsRun() const { return chartSource_ == 1; }
  // After a RUN value: one draw of the RUN chart, at the strip's pace.
  void ScheduleRunChart();
  void PlotRunChart();
  void Status(const std::string& text);
  void AfterLoop(std::size_t wanted);
  // RUN for `frames`, ended early by CLOSE, STOP, a time-out or a lost line.
  void RunFor(std::size_t frames);

  StudySink sink_;
  RunWindowSink run_;
  int chartSource_ = 0;         // GAUGE_CHART_SOURCE: 0 study, 1 RUN
  bool shown_ = false;          // opened and not closed
  bool runDrawPosted_ = false;  // a draw of the RUN chart is scheduled
  unsigned runDrawGeneration_ = 0;  // a draw scheduled before Attach/Detach is dropped
  double lastRunDraw_ = -1e9;   // clock seconds
  int panel_ = 0;
  StudyInputs inputs_;
  std::string when_;
  double lastRefresh_ = -1e9;  // clock seconds
  bool ownsLoop_ = false;      // RUN runs for the study (and CLOSE ends it)
};

// The program's one study panel.
StudyPanel& StationStudyPanel();

// Registers the panel's callbacks by the names the panel file gives.
void RegisterStudyCallbacks();

}  // namespace gauge

// What a graph or strip chart shows, kept apart from drawing: plots in
// drawing order, three cursors, axis ranges, strip-chart traces.  The view
// draws from it and automation reads it back, so both always agree.
#pragma once

#include "platform/ui_automation.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace qx::ui {

class GraphModel {
 public:
  // A graph with `cursors` (0..3) drawn cursors.
  void setupGraph(double xMin, double xMax, double yMin, double yMax, int cursors);
  // A strip chart; x runs 0..pointsPerScreen-1, the newest point at the end.
  void setupStrip(int traces, int pointsPerScreen, double yMin, double yMax);

  bool isStrip() const { return traces_ > 0; }
  int drawnCursors() const { return drawnCursors_; }

  int addXY(std::vector<double> x, std::vector<double> y, int style, int color);
  int addRect(double x1, double y1, double x2, double y2, int frameColor, int fillColor);
  // Appends interleaved values; a partial sample goes on with the next call.
  void appendStrip(const double* values, std::size_t count);
  bool deletePlot(int handle);  // -1: all plots
  bool setAxis(int axis, bool manual, double min, double max);
  bool setCursor(int cursor, double x, double y);  // 1..3
  bool setTraceColor(int trace, int color);       // 1..traces

  // Plots, axes (autoscaled ones fitted to the data), cursors, traces.
  GraphInfo info() const;
  const std::vector<PlotInfo>& plots() const { return plots_; }
  std::vector<PlotInfo> stripPlots() const;
  const std::array<std::array<double, 2>, 3>& cursors() const { return cursors_; }

  // For drawing without copies.
  struct Ranges {
    double xMin, xMax, yMin, yMax;
  };
  Ranges ranges() const;  // autoscaled axes fitted to the data
  int traces() const { return traces_; }
  int pointsPerScreen() const { return pointsPerScreen_; }
  const std::deque<double>& trace(int index) const {
    return strip_[static_cast<std::size_t>(index)];
  }
  int traceColor(int index) const { return traceColors_[static_cast<std::size_t>(index)]; }

 private:
  void fit(double* xMin, double* xMax, double* yMin, double* yMax) const;

  std::vector<PlotInfo> plots_;
  int nextHandle_ = 1;
  double xMin_ = 0, xMax_ = 10, yMin_ = 0, yMax_ = 10;
  bool xManual_ = true, yManual_ = true;
  std::array<std::array<double, 2>, 3> cursors_{};
  int drawnCursors_ = 0;
  int traces_ = 0, pointsPerScreen_ = 0, nextTrace_ = 0;
  std::vector<std::deque<double>> strip_;
  std::vector<int> traceColors_;
};

}  // namespace qx::ui

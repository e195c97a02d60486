// Draws a GraphModel with QCustomPlot, and coalesces the redraws.
//
// Plotting only marks a graph dirty.  On the real clock a 30 ms timer then
// redraws the dirty graphs that are on screen (a hidden one when it is
// shown), so a loop plotting hundreds of frames a second costs a few redraws
// a second.  On the virtual clock nothing is redrawn until flushAll (before
// a screenshot).
#pragma once

#include "platform/qt/graph_model.h"

#include <qcustomplot.h>

#include <functional>

namespace qx::ui {

// The plot widget; tells its view when it is shown.
class PlotWidget : public QCustomPlot {
 public:
  explicit PlotWidget(QWidget* parent) : QCustomPlot(parent) {}
  std::function<void()> onShow;

 protected:
  void showEvent(QShowEvent* e) override;
};

class GraphView {
 public:
  GraphView(PlotWidget* plot, const GraphModel& model);
  ~GraphView();
  GraphView(const GraphView&) = delete;
  GraphView& operator=(const GraphView&) = delete;

  void setCursorColors(std::vector<QColor> colors) { cursorColors_ = std::move(colors); }
  void setAxisLabels(const QString& x, const QString& y);
  void setGridAndTicks(bool grid, bool yTickLabels);
  void markDirty();
  // Redraws now from the model.
  void render();
  bool dirty() const { return dirty_; }
  bool onScreen() const;

  // Draws every dirty graph now, shown or not.
  static void flushAll();
  // Drops the redraw timer (at shut-down, before the application goes).
  static void stopRedraws();

 private:
  void drawPlot(const PlotInfo& p);
  void drawCursors();

  PlotWidget* plot_;
  const GraphModel& model_;
  std::vector<QColor> cursorColors_;
  bool dirty_ = false;
};

}  // namespace qx::ui

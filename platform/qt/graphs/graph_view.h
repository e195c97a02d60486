// Draws a GraphModel with QCustomPlot, and coalesces the redraws.
//
// Plotting only marks a graph dirty.  On the real clock the graph is then
// redrawn at screen pace (screen_pace.h) if it is on screen, or when it is
// shown, so a loop plotting hundreds of frames a second costs a few redraws
// a second.  On the virtual clock nothing is redrawn until flushAll (before
// a screenshot).
//
// A redraw reuses the plot objects of the last one where it can: the data
// sit on their own buffered layer, so when only the data changed (same
// objects, same axes) just that layer is drawn again.
#pragma once

#include "platform/qt/graphs/graph_model.h"
#include "platform/qt/runtime/screen_pace.h"

#include <qcustomplot.h>

#include <functional>

namespace qx::ui {

// The plot widget; tells its view when it is shown.
//
// With the data on top (setDataOnTop), everything below the data layer is
// composed into one opaque picture at each full redraw; a redraw of the data
// alone then paints that picture and the data's buffer, instead of filling
// the background and blending every layer's buffer again.
class PlotWidget : public QCustomPlot {
 public:
  explicit PlotWidget(QWidget* parent);
  std::function<void()> onShow;
  // Puts every layer but the overlay below `data` (the axes' lines lie on
  // the edge of the data's clipped area, so nothing of them is hidden).
  void setDataOnTop(QCPLayer* data);

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool composes() const;

  QCPLayer* data_ = nullptr;
  QPixmap under_;
  bool underValid_ = false;
};

class GraphView final : public Refreshable {
 public:
  GraphView(PlotWidget* plot, const GraphModel& model);
  ~GraphView();

  void setCursorColors(std::vector<QColor> colors) { cursorColors_ = std::move(colors); }
  void setAxisLabels(const QString& x, const QString& y);
  void setGridAndTicks(bool grid, bool yTickLabels);
  void markDirty();
  // Refreshable: redraws when dirty and on screen, on the real clock.
  void refresh() override;
  // Redraws now from the model.
  void render();
  bool dirty() const { return dirty_; }
  bool onScreen() const;

  // Draws every dirty graph now, shown or not.
  static void flushAll();
  // Forgets the dirty graphs (at shut-down).
  static void stopRedraws();

 private:
  // The plot object drawn for one model plot (a curve or a rectangle).
  struct Drawn {
    QCPCurve* curve = nullptr;
    QCPItemRect* rect = nullptr;
  };
  // Each returns true when it created or removed plot objects.
  bool drawPlots();
  bool drawStrips();
  bool drawCursors();
  bool setRanges();
  void dropPlotsFrom(std::size_t index);

  PlotWidget* plot_;
  const GraphModel& model_;
  QCPLayer* dataLayer_;
  std::vector<QColor> cursorColors_;
  std::vector<Drawn> drawn_;  // in model order; those beyond the model hidden
  std::vector<QCPGraph*> strips_;
  std::vector<QCPItemStraightLine*> cursorLines_;
  bool dirty_ = false;
  bool decorChanged_ = true;  // labels, grid, ticks: all layers again
};

}  // namespace qx::ui

/*
 * Draws a graph model onto a QCustomPlot widget and batches the redraws. A change marks the view
 * dirty in one shared set. It also starts a single-shot 30 ms timer, unless the clock runs in
 * virtual time. When the timer fires, each visible dirty view is rendered, and a hidden one waits
 * until it is shown. flushAll renders all dirty views at once, and each render rebuilds the plot
 * from the model.
 */
#include "platform/qt/graph_view.h"

#include "platform/clock.h"
#include "platform/qt/child.h"
#include "platform/qt/color.h"
#include "platform/ui.h"

#include <QTimer>

#include <memory>
#include <set>

namespace qx::ui {
namespace {

constexpr int kRedrawIntervalMs = 30;

// The dirty views and the timer that redraws them.
struct Redraws {
  std::set<GraphView*> dirty;
  std::unique_ptr<QTimer> timer;
};

Redraws& redraws() {
  // A function-local static, so the set and timer are made on first use and shared by all views.
  static Redraws r;
  return r;
}

void redrawShown() {
  auto& r = redraws();
  for (auto it = r.dirty.begin(); it != r.dirty.end();) {
    GraphView* view = *it;
    if (!view->onScreen()) {
      ++it;  // drawn when it is shown
      continue;
    }
    // The entry is erased before rendering; erase returns the next position, so the loop stays
    // valid.
    it = r.dirty.erase(it);
    view->render();
  }
}

void startTimer() {
  auto& r = redraws();
  // Under virtual time no timer is started, and dirty views stay in the set until something else
  // renders them.
  if (qx::clock::virtualTime()) return;
  if (!r.timer) {
    r.timer = std::make_unique<QTimer>();
    r.timer->setSingleShot(true);
    QObject::connect(r.timer.get(), &QTimer::timeout, [] { redrawShown(); });
  }
  // A running timer is left alone, so a burst of changes gives one redraw about 30 ms after the
  // first.
  if (!r.timer->isActive()) r.timer->start(kRedrawIntervalMs);
}

QPen penFor(int color, int style) {
  QPen pen(toQColor(color));
  pen.setWidthF(style == VAL_CONNECTED_POINTS ? 1.5 : 1.0);
  if (style == VAL_DOTTED_LINE) pen.setStyle(Qt::DotLine);
  return pen;
}

}  // namespace

void PlotWidget::showEvent(QShowEvent* e) {
  QCustomPlot::showEvent(e);
  if (onShow) onShow();
}

GraphView::GraphView(PlotWidget* plot, const GraphModel& model) : plot_(plot), model_(model) {
  plot_->setBackground(QBrush(Qt::white));
  plot_->axisRect()->setBackground(QBrush(QColor(0xFA, 0xFA, 0xFA)));
  plot_->setNoAntialiasingOnDrag(true);
  plot_->onShow = [this] {
    if (dirty_) startTimer();
  };
  markDirty();
}

GraphView::~GraphView() {
  // Detaches the show callback and leaves the shared set, so neither the plot nor the timer
  // reaches a destroyed view.
  plot_->onShow = nullptr;
  redraws().dirty.erase(this);
}

void GraphView::setAxisLabels(const QString& x, const QString& y) {
  plot_->xAxis->setLabel(x);
  plot_->yAxis->setLabel(y);
  markDirty();
}

void GraphView::setGridAndTicks(bool grid, bool yTickLabels) {
  plot_->xAxis->grid()->setVisible(grid);
  plot_->yAxis->grid()->setVisible(grid);
  plot_->yAxis->setTicks(yTickLabels);  // marks and labels: a short graph has no room
  markDirty();
}

bool GraphView::onScreen() const { return plot_->isVisible(); }

void GraphView::markDirty() {
  dirty_ = true;
  redraws().dirty.insert(this);
  startTimer();
}

void GraphView::flushAll() {
  auto& r = redraws();
  // The set is copied and cleared first because render erases from it. Unlike the timer path,
  // hidden views are rendered too.
  auto views = r.dirty;
  r.dirty.clear();
  for (GraphView* view : views) view->render();
}

void GraphView::stopRedraws() {
  redraws().timer.reset();
  redraws().dirty.clear();
}

void GraphView::drawPlot(const PlotInfo& p) {
  if (p.kind == "rect") {
    auto* rect = qtOwned<QCPItemRect>(plot_);
    // The corners are normalised: top-left takes the lower x and higher y, whatever order the two
    // points came in.
    rect->topLeft->setCoords(std::min(p.x[0], p.x[1]), std::max(p.y[0], p.y[1]));
    rect->bottomRight->setCoords(std::max(p.x[0], p.x[1]), std::min(p.y[0], p.y[1]));
    rect->setPen(QPen(toQColor(p.color)));
    rect->setBrush(p.fillColor < 0 ? QBrush(Qt::NoBrush) : QBrush(toQColor(p.fillColor)));
    return;
  }
  // Curves keep the points in the order given (x need not rise).
  auto* curve = qtOwned<QCPCurve>(plot_->xAxis, plot_->yAxis);
  curve->setData(QVector<double>(p.x.begin(), p.x.end()), QVector<double>(p.y.begin(), p.y.end()));
  curve->setPen(penFor(p.color, p.style));
  if (p.style == VAL_CONNECTED_POINTS)
    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
}

void GraphView::drawCursors() {
  const auto& cursors = model_.cursors();
  // Only the first drawnCursors() cursors are drawn, each as a dashed vertical line at its x.
  // Those past cursorColors_ are drawn in black.
  for (int i = 0; i < model_.drawnCursors(); ++i) {
    auto* line = qtOwned<QCPItemStraightLine>(plot_);
    const double x = cursors[static_cast<std::size_t>(i)][0];
    line->point1->setCoords(x, 0);
    line->point2->setCoords(x, 1);
    QColor c = static_cast<std::size_t>(i) < cursorColors_.size() ? cursorColors_[static_cast<std::size_t>(i)]
                                                                   : QColor(Qt::black);
    line->setPen(QPen(c, 1, Qt::DashLine));
  }
}

void GraphView::render() {
  dirty_ = false;
  redraws().dirty.erase(this);
  plot_->clearItems();
  plot_->clearPlottables();
  for (const auto& p : model_.plots()) drawPlot(p);
  for (const auto& p : model_.stripPlots()) drawPlot(p);
  drawCursors();
  GraphInfo info = model_.info();
  plot_->xAxis->setRange(info.xMin, info.xMax);
  plot_->yAxis->setRange(info.yMin, info.yMax);
  plot_->replot(QCustomPlot::rpQueuedRefresh);
}

}  // namespace qx::ui

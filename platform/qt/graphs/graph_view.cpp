/*
 * Turns a GraphModel into QCustomPlot objects and keeps redraws cheap. markDirty records the view
 * in a shared set and asks for a refresh; refresh or flushAll then call render, which brings plot
 * objects, strip graphs, cursor lines and axis ranges in line with the model. If no object was
 * created or removed, the axes did not move and no decoration changed, only the data layer is
 * redrawn. PlotWidget then paints its cached picture of everything below the data under that
 * layer's buffer, and every full replot invalidates that picture.
 */
#include "platform/qt/graphs/graph_view.h"

#include "platform/clock.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/color.h"
#include "platform/ui.h"

#include <algorithm>
#include <set>

namespace qx::ui {
namespace {

// The dirty views, for flushAll.
std::set<GraphView*>& dirtyViews() {
  // Holds each view marked dirty and not yet rendered; render and the destructor take a view out.
  static std::set<GraphView*> views;
  return views;
}

QPen penFor(int color, int style) {
  QPen pen(toQColor(color));
  // Connected points are drawn 1.5 wide and every other style 1 wide; the dotted style also gets a
  // dotted pen.
  pen.setWidthF(style == VAL_CONNECTED_POINTS ? 1.5 : 1.0);
  if (style == VAL_DOTTED_LINE) pen.setStyle(Qt::DotLine);
  return pen;
}

void showRect(QCPItemRect* rect, const PlotInfo& p) {
  // The corners are sorted, so either order of the points works: (5,1) and (2,4) give top left
  // (2,4) and bottom right (5,1).
  rect->topLeft->setCoords(std::min(p.x[0], p.x[1]), std::max(p.y[0], p.y[1]));
  rect->bottomRight->setCoords(std::max(p.x[0], p.x[1]), std::min(p.y[0], p.y[1]));
  rect->setPen(QPen(toQColor(p.color)));
  rect->setBrush(p.fillColor < 0 ? QBrush(Qt::NoBrush) : QBrush(toQColor(p.fillColor)));
  rect->setVisible(true);
}

// Curves keep the points in the order given (x need not rise).
void showCurve(QCPCurve* curve, const PlotInfo& p) {
  curve->setData(QVector<double>(p.x.begin(), p.x.end()), QVector<double>(p.y.begin(), p.y.end()));
  curve->setPen(penFor(p.color, p.style));
  const bool dots = p.style == VAL_CONNECTED_POINTS;
  curve->setScatterStyle(dots ? QCPScatterStyle(QCPScatterStyle::ssCircle, 4) : QCPScatterStyle());
  curve->setVisible(true);
}

void showTrace(QCPGraph* graph, const std::deque<double>& values, int pointsPerScreen, int color) {
  QVector<double> x(static_cast<qsizetype>(values.size())), y(values.begin(), values.end());
  const auto first = static_cast<double>(pointsPerScreen) - static_cast<double>(values.size());
  for (qsizetype i = 0; i < x.size(); ++i) x[i] = first + static_cast<double>(i);
  // The true argument declares the keys already sorted, which holds because x rises by one.
  graph->setData(x, y, true);
  graph->setPen(QPen(toQColor(color)));
}

bool setRange(QCPAxis* axis, double lower, double upper) {
  // An exactly equal range leaves the axis untouched and reports no change, so render can keep to
  // the data layer.
  if (axis->range().lower == lower && axis->range().upper == upper) return false;
  axis->setRange(lower, upper);
  return true;
}

}  // namespace

PlotWidget::PlotWidget(QWidget* parent) : QCustomPlot(parent) {
  // Every full redraw may change what lies below the data.
  connect(this, &QCustomPlot::beforeReplot, this, [this] { underValid_ = false; });
}

void PlotWidget::setDataOnTop(QCPLayer* data) {
  data_ = data;
  // Each layer is moved directly below the data, so the order ends as background, grid, axes,
  // legend, data; a missing layer is skipped.
  for (const char* name : {"background", "grid", "axes", "legend"})
    if (QCPLayer* l = layer(QString::fromLatin1(name))) moveLayer(l, data, QCustomPlot::limBelow);
  underValid_ = false;
}

// Composing needs the layout setDataOnTop made: one buffer below the data,
// the data's own, the overlay's (empty while no selection rectangle can be
// drawn), and an opaque background.
bool PlotWidget::composes() const {
  return data_ && data_->mode() == QCPLayer::lmBuffered && mPaintBuffers.size() == 3 &&
         layerCount() >= 2 && layer(layerCount() - 2) == data_ && selectionRectMode() == QCP::srmNone &&
         mBackgroundBrush.style() == Qt::SolidPattern && mBackgroundBrush.color().alpha() == 255 &&
         !openGl() && qFuzzyCompare(bufferDevicePixelRatio(), devicePixelRatioF());
}

void PlotWidget::paintEvent(QPaintEvent* e) {
  // If any condition of composes() fails, QCustomPlot paints in its own way.
  if (!composes()) return QCustomPlot::paintEvent(e);
  const double ratio = bufferDevicePixelRatio();
  const QSize size = mViewport.size() * ratio;
  // The picture is rebuilt after a full replot or when the viewport's pixel size changes, as on a
  // resize; otherwise the cached one is painted.
  if (!underValid_ || under_.size() != size) {
    under_ = QPixmap(size);
    under_.setDevicePixelRatio(ratio);
    QCPPainter p(&under_);
    p.fillRect(mViewport, mBackgroundBrush);
    drawBackground(&p);
    mPaintBuffers.at(0)->draw(&p);
    underValid_ = true;
  }
  QCPPainter painter(this);
  if (!painter.isActive()) return;
  painter.drawPixmap(mViewport.topLeft(), under_);
  // Buffer 1 holds the data; the overlay's buffer is skipped, as composes() makes sure it stays
  // empty.
  mPaintBuffers.at(1)->draw(&painter);
}

void PlotWidget::showEvent(QShowEvent* e) {
  QCustomPlot::showEvent(e);
  if (onShow) onShow();
}

GraphView::GraphView(PlotWidget* plot, const GraphModel& model)
    : plot_(plot), model_(model), dataLayer_(plot->layer(QStringLiteral("main"))) {
  plot_->setBackground(QBrush(Qt::white));
  plot_->axisRect()->setBackground(QBrush(QColor(0xFA, 0xFA, 0xFA)));
  plot_->setNoAntialiasingOnDrag(true);
  // Solid lines as one polyline per curve instead of a line per segment:
  // a roll graph's hundred points cost one stroke (the joins of these thin
  // lines look the same).
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  // Buffers: what lies below the data, the data, the overlay; a redraw of
  // the data alone blends just the data's buffer on what lies below.
  dataLayer_->setMode(QCPLayer::lmBuffered);
  // With the overlay logical and the other layers moved below the data, the buffers come out as
  // below-data, data and overlay, which composes() checks for.
  plot_->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
  plot_->setDataOnTop(dataLayer_);
  // A view that became dirty while hidden is drawn when it is shown. The callback captures this,
  // so the destructor clears it.
  plot_->onShow = [this] {
    if (dirty_) requestRefresh();
  };
  markDirty();
}

GraphView::~GraphView() {
  // The view is taken off the set and the callback is cleared, so neither flushAll nor a later
  // show reaches a destroyed view.
  plot_->onShow = nullptr;
  dirtyViews().erase(this);
}

void GraphView::setAxisLabels(const QString& x, const QString& y) {
  plot_->xAxis->setLabel(x);
  plot_->yAxis->setLabel(y);
  // Labels lie outside the data layer, so the next render must replot every layer.
  decorChanged_ = true;
  markDirty();
}

void GraphView::setGridAndTicks(bool grid, bool yTickLabels) {
  plot_->xAxis->grid()->setVisible(grid);
  plot_->yAxis->grid()->setVisible(grid);
  plot_->yAxis->setTicks(yTickLabels);  // marks and labels: a short graph has no room
  decorChanged_ = true;
  markDirty();
}

bool GraphView::onScreen() const { return plot_->isVisible(); }

void GraphView::markDirty() {
  // Only the change from clean to dirty adds to the set; repeated marks only repeat the refresh
  // request.
  if (!dirty_) dirtyViews().insert(this);
  dirty_ = true;
  requestRefresh();
}

void GraphView::refresh() {
  // On the virtual clock, or while hidden, the view stays dirty until it is shown or flushAll
  // runs.
  if (dirty_ && !qx::clock::virtualTime() && onScreen()) render();
}

void GraphView::flushAll() {
  // Iterates a copy because render erases each view from the shared set.
  auto views = dirtyViews();
  for (GraphView* view : views) view->render();
}

void GraphView::stopRedraws() { dirtyViews().clear(); }

void GraphView::dropPlotsFrom(std::size_t index) {
  for (std::size_t i = index; i < drawn_.size(); ++i) {
    if (drawn_[i].curve) plot_->removePlottable(drawn_[i].curve);
    if (drawn_[i].rect) plot_->removeItem(drawn_[i].rect);
  }
  // Removes the objects from index on and drops their entries; an index past the end changes
  // nothing.
  drawn_.resize(std::min(index, drawn_.size()));
}

// One object per model plot, reused while the kinds agree; spare ones hidden.
bool GraphView::drawPlots() {
  const auto& plots = model_.plots();
  bool rebuilt = false;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const bool rect = plots[i].kind == "rect";
    // A kind change at position i drops that object and all after it, so the rest are recreated in
    // order. For example, drawn curve, curve against model curve, rect removes the second curve
    // and makes a rectangle.
    if (i < drawn_.size() && (drawn_[i].rect != nullptr) != rect) {
      dropPlotsFrom(i);
      rebuilt = true;
    }
    if (i == drawn_.size()) {
      drawn_.push_back(rect ? Drawn{nullptr, qtOwned<QCPItemRect>(plot_)}
                            : Drawn{qtOwned<QCPCurve>(plot_->xAxis, plot_->yAxis), nullptr});
      rebuilt = true;
    }
    if (rect)
      showRect(drawn_[i].rect, plots[i]);
    else
      showCurve(drawn_[i].curve, plots[i]);
  }
  // Spare objects are hidden rather than removed, so a shorter plot list counts as no rebuild.
  for (std::size_t i = plots.size(); i < drawn_.size(); ++i) {
    if (drawn_[i].curve) drawn_[i].curve->setVisible(false);
    if (drawn_[i].rect) drawn_[i].rect->setVisible(false);
  }
  return rebuilt;
}

bool GraphView::drawStrips() {
  const bool create = strips_.empty();
  for (int t = 0; create && t < model_.traces(); ++t)
    strips_.push_back(qtOwned<QCPGraph>(plot_->xAxis, plot_->yAxis));
  for (int t = 0; t < model_.traces(); ++t)
    showTrace(strips_[static_cast<std::size_t>(t)], model_.trace(t), model_.pointsPerScreen(),
              model_.traceColor(t));
  return create && model_.traces() > 0;
}

bool GraphView::drawCursors() {
  const bool create = cursorLines_.empty();
  for (int i = 0; create && i < model_.drawnCursors(); ++i) {
    auto* line = qtOwned<QCPItemStraightLine>(plot_);
    const auto n = static_cast<std::size_t>(i);
    const QColor color = n < cursorColors_.size() ? cursorColors_[n] : QColor(Qt::black);
    line->setPen(QPen(color, 1, Qt::DashLine));
    cursorLines_.push_back(line);
  }
  const auto& cursors = model_.cursors();
  for (std::size_t i = 0; i < cursorLines_.size(); ++i) {
    // A cursor is drawn as a vertical line through its x; (x,0) and (x,1) set the direction, and
    // its y is not drawn.
    cursorLines_[i]->point1->setCoords(cursors[i][0], 0);
    cursorLines_[i]->point2->setCoords(cursors[i][0], 1);
  }
  return create && model_.drawnCursors() > 0;
}

bool GraphView::setRanges() {
  const GraphModel::Ranges r = model_.ranges();
  const bool x = setRange(plot_->xAxis, r.xMin, r.xMax);
  const bool y = setRange(plot_->yAxis, r.yMin, r.yMax);
  return x || y;
}

// Plots, then strips, then cursors on top: new plot objects put the strips
// and cursors after them again.
void GraphView::render() {
  dirty_ = false;
  dirtyViews().erase(this);
  bool rebuilt = drawPlots();
  // The new plot objects were added after the strips and cursors; removing these lets drawStrips
  // and drawCursors create them again on top.
  if (rebuilt) {
    for (QCPGraph* g : strips_) plot_->removePlottable(g);
    for (QCPItemStraightLine* line : cursorLines_) plot_->removeItem(line);
    strips_.clear();
    cursorLines_.clear();
  }
  rebuilt = drawStrips() || rebuilt;
  rebuilt = drawCursors() || rebuilt;
  const bool moved = setRanges();
  // rpQueuedRefresh leaves the widget's repaint to the event loop.
  if (rebuilt || moved || decorChanged_) {
    decorChanged_ = false;
    plot_->replot(QCustomPlot::rpQueuedRefresh);
  } else {
    dataLayer_->replot();  // the data only
  }
}

}  // namespace qx::ui

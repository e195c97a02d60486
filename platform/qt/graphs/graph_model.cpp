/*
 * Keeps a graph's content apart from drawing. Added plots get rising handles and keep their order,
 * strip traces are deques filled in turn, and axis ranges are stored values that autoscaled axes
 * replace with the data's extent. setupGraph or setupStrip shapes the control; the add, append,
 * delete and set calls change its content; ranges and info read it back with autoscaling applied.
 */
#include "platform/qt/graphs/graph_model.h"

#include "platform/ui.h"

#include <algorithm>
#include <array>

namespace qx::ui {
namespace {

// Strip traces take these colors in turn, so the ninth trace starts over with the first.
constexpr std::array kDefaultTraceColors{0xFF0000, 0x008000, 0x0000FF, 0x000000, 0xFF00FF,
                                         0x808000, 0x00A0A0, 0x808080};

void widen(double v, double* lo, double* hi) {
  *lo = std::min(*lo, v);
  *hi = std::max(*hi, v);
}

}  // namespace

void GraphModel::setupGraph(double xMin, double xMax, double yMin, double yMax, int cursors) {
  xMin_ = xMin, xMax_ = xMax, yMin_ = yMin, yMax_ = yMax;
  // The cursor count is clamped: 5 becomes 3 and -1 becomes 0.
  drawnCursors_ = std::clamp(cursors, 0, 3);
}

void GraphModel::setupStrip(int traces, int pointsPerScreen, double yMin, double yMax) {
  traces_ = std::max(1, traces);
  pointsPerScreen_ = std::max(2, pointsPerScreen);
  // x spans one screen of points: with 100 points per screen the axis runs 0..99.
  xMin_ = 0, xMax_ = pointsPerScreen_ - 1, yMin_ = yMin, yMax_ = yMax;
  strip_.assign(static_cast<std::size_t>(traces_), {});
  traceColors_.resize(static_cast<std::size_t>(traces_));
  for (std::size_t i = 0; i < traceColors_.size(); ++i)
    traceColors_[i] = kDefaultTraceColors[i % kDefaultTraceColors.size()];
}

// Handles count up from 1 and are never reused, not even after deletePlot(-1).
int GraphModel::addXY(std::vector<double> x, std::vector<double> y, int style, int color) {
  PlotInfo p;
  p.handle = nextHandle_++;
  p.kind = "xy";
  p.color = color;
  p.style = style;
  p.x = std::move(x);
  p.y = std::move(y);
  plots_.push_back(std::move(p));
  return plots_.back().handle;
}

int GraphModel::addRect(double x1, double y1, double x2, double y2, int frameColor, int fillColor) {
  PlotInfo p;
  p.handle = nextHandle_++;
  p.kind = "rect";
  p.color = frameColor;
  p.fillColor = fillColor;
  p.x = {x1, x2};
  p.y = {y1, y2};
  plots_.push_back(std::move(p));
  return plots_.back().handle;
}

void GraphModel::appendStrip(const double* values, std::size_t count) {
  if (!isStrip()) return;
  const auto keep = static_cast<std::size_t>(pointsPerScreen_);
  // nextTrace_ hands values to the traces in turn across calls. With 2 traces, appending a, b, c
  // puts a and c on trace 0 and b on trace 1, and the next call starts on trace 1. Each trace
  // keeps only its newest pointsPerScreen_ values.
  for (std::size_t i = 0; i < count; ++i) {
    auto& trace = strip_[static_cast<std::size_t>(nextTrace_)];
    trace.push_back(values[i]);
    if (trace.size() > keep) trace.pop_front();
    nextTrace_ = (nextTrace_ + 1) % traces_;
  }
}

bool GraphModel::deletePlot(int handle) {
  // -1 also empties every strip trace and restarts the rotation at trace 0, but leaves nextHandle_
  // as it is.
  if (handle == -1) {
    plots_.clear();
    for (auto& trace : strip_) trace.clear();
    nextTrace_ = 0;
    return true;
  }
  auto it = std::find_if(plots_.begin(), plots_.end(), [&](const PlotInfo& p) { return p.handle == handle; });
  if (it == plots_.end()) return false;
  plots_.erase(it);
  return true;
}

bool GraphModel::setAxis(int axis, bool manual, double min, double max) {
  // A manual range needs min below max, and a NaN fails this test. Switching to autoscale keeps
  // the stored range as the fallback while there is no data.
  if (manual && !(min < max)) return false;
  if (axis == VAL_XAXIS) {
    xManual_ = manual;
    if (manual) xMin_ = min, xMax_ = max;
  } else if (axis == VAL_LEFT_YAXIS) {
    yManual_ = manual;
    if (manual) yMin_ = min, yMax_ = max;
  } else {
    return false;
  }
  return true;
}

bool GraphModel::setCursor(int cursor, double x, double y) {
  if (cursor < 1 || cursor > 3) return false;
  cursors_[static_cast<std::size_t>(cursor - 1)] = {x, y};
  return true;
}

bool GraphModel::setTraceColor(int trace, int color) {
  if (trace < 1 || trace > traces_) return false;
  // Only the low 24 bits of the color are kept.
  traceColors_[static_cast<std::size_t>(trace - 1)] = color & 0xFFFFFF;
  return true;
}

std::vector<PlotInfo> GraphModel::stripPlots() const {
  std::vector<PlotInfo> out;
  for (std::size_t t = 0; t < strip_.size(); ++t) {
    PlotInfo p;
    p.handle = static_cast<int>(t) + 1;
    p.kind = "strip";
    p.color = traceColors_[t];
    p.y.assign(strip_[t].begin(), strip_[t].end());
    // Points sit at the right end: 30 values on a 100-point screen get x 70..99.
    const auto first = static_cast<std::size_t>(pointsPerScreen_) - p.y.size();
    for (std::size_t i = 0; i < p.y.size(); ++i) p.x.push_back(static_cast<double>(first + i));
    out.push_back(std::move(p));
  }
  return out;
}

void GraphModel::fit(double* xMin, double* xMax, double* yMin, double* yMax) const {
  // The extremes start inverted, so an axis no value reached fails x0 <= x1 below and keeps its
  // stored range.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  auto add = [&](const PlotInfo& p) {
    for (double v : p.x) widen(v, &x0, &x1);
    for (double v : p.y) widen(v, &y0, &y1);
  };
  for (const auto& p : plots_) add(p);
  for (const auto& trace : strip_) {
    if (trace.empty()) continue;
    // A strip trace spans x from pointsPerScreen minus its length up to the last point, as in
    // stripPlots.
    widen(static_cast<double>(pointsPerScreen_) - static_cast<double>(trace.size()), &x0, &x1);
    widen(pointsPerScreen_ - 1, &x0, &x1);
    for (double v : trace) widen(v, &y0, &y1);
  }
  if (!xManual_ && x0 <= x1) *xMin = x0, *xMax = x1;
  if (!yManual_ && y0 <= y1) *yMin = y0, *yMax = y1;
}

GraphModel::Ranges GraphModel::ranges() const {
  Ranges r{xMin_, xMax_, yMin_, yMax_};
  fit(&r.xMin, &r.xMax, &r.yMin, &r.yMax);
  return r;
}

GraphInfo GraphModel::info() const {
  GraphInfo g;
  g.xMin = xMin_, g.xMax = xMax_, g.yMin = yMin_, g.yMax = yMax_;
  fit(&g.xMin, &g.xMax, &g.yMin, &g.yMax);
  g.xManual = xManual_;
  g.yManual = yManual_;
  g.cursors = cursors_;
  g.plots = plots_;
  // Strip traces follow the ordinary plots, with handles 1..traces.
  for (auto& p : stripPlots()) g.plots.push_back(std::move(p));
  g.traceColors = traceColors_;
  g.traces = traces_;
  g.pointsPerScreen = pointsPerScreen_;
  return g;
}

}  // namespace qx::ui

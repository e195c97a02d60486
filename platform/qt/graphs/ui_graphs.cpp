// Graph calls of ui.h.  Each changes the graph's model and marks it for a
// redraw at screen pace (see graph_view.h); none draws by itself.
#include "platform/qt/graphs/graph_control.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

using namespace qx::ui;

namespace {

// A control that exists but is not a graph gives kErrBadControl. When there is no control,
// kErrBadControl or kErrBadPanel is chosen by whether the panel exists.
GraphControl* graph(int panel, int control, int* err) {
  Control* c = controlAt(panel, control);
  auto* g = dynamic_cast<GraphControl*>(c);
  *err = g ? 0 : (c ? kErrBadControl : (panelAt(panel) ? kErrBadControl : kErrBadPanel));
  return g;
}

// Copies n points into doubles, widening 16-bit y values. An n of 0 accepts null arrays and adds
// an empty plot. Returns the new handle or the lookup error.
template <class Y>
int plotXY(int panel, int control, const double* x, const Y* y, std::size_t n, int style, int color) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  if (n > 0 && (!x || !y)) return kErrBadValue;
  std::vector<double> xs(x, x + n), ys(y, y + n);
  const int handle = g->model().addXY(std::move(xs), std::move(ys), style, color);
  // Only marks the view dirty; drawing waits for the screen-paced refresh or flushAll.
  g->changed();
  return handle;
}

}  // namespace

int PlotXY(int panel, int control, const double* x, const double* y, std::size_t n, int plotStyle,
           int color) {
  return plotXY(panel, control, x, y, n, plotStyle, color);
}

int PlotXY(int panel, int control, const double* x, const std::uint16_t* y, std::size_t n,
           int plotStyle, int color) {
  return plotXY(panel, control, x, y, n, plotStyle, color);
}

int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int frameColor,
                  int fillColor) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  const int handle = g->model().addRect(x1, y1, x2, y2, frameColor, fillColor);
  g->changed();
  return handle;
}

int PlotStripChart(int panel, int control, const double* values, std::size_t count) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  // Strip data sent to a plain graph, or a null array with values to append, is reported as a bad
  // control.
  if (!g->model().isStrip() || (count > 0 && !values)) return kErrBadControl;
  g->model().appendStrip(values, count);
  g->changed();
  return 0;
}

// The fourth argument is ignored. Plot -1 deletes every plot and also clears the strip traces.
int DeleteGraphPlot(int panel, int control, int plot, int) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  if (!g->model().deletePlot(plot)) return kErrBadValue;
  g->changed();
  return 0;
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  // Any mode other than VAL_MANUAL autoscales, and then min and max are not checked.
  if (!g->model().setAxis(axis, mode == VAL_MANUAL, min, max)) return kErrBadValue;
  g->changed();
  return 0;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  if (!g->model().setCursor(cursor, x, y)) return kErrBadValue;
  g->changed();
  return 0;
}

int SetTraceAttribute(int panel, int control, int trace, int attribute, int value) {
  int err = 0;
  GraphControl* g = graph(panel, control, &err);
  if (!g) return err;
  // Trace color is the only attribute handled; any other gets kErrBadAttribute and leaves the
  // model unchanged.
  if (attribute != ATTR_TRACE_COLOR) return kErrBadAttribute;
  if (!g->model().setTraceColor(trace, value)) return kErrBadValue;
  g->changed();
  return 0;
}

// Graph export: PNG through QCustomPlot's own raster export, SVG through Qt
// SVG's generator painting the same plot, CSV through the application's
// data writer of that graph.
#include "platform/graph_export.h"

#include "platform/qt/graphs/graph_control.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/error_codes.h"

#include <QFileInfo>
#include <QSvgGenerator>

#include <map>
#include <utility>

namespace qx::ui {
namespace {

constexpr int kErrNotWritten = -9;   // the file could not be written
constexpr int kErrNoWriter = -10;    // csv asked of a graph without a data writer
constexpr double kPngScale = 2.0;    // pictures at twice the screen's pixels

std::map<std::pair<int, int>, GraphDataWriter>& writers() {
  static std::map<std::pair<int, int>, GraphDataWriter> w;
  return w;
}

GraphControl* graphAt(int panel, int control, int* err) {
  Control* c = controlAt(panel, control);
  auto* g = dynamic_cast<GraphControl*>(c);
  *err = g ? 0 : (panelAt(panel) ? kErrBadControl : kErrBadPanel);
  return g;
}

bool saveSvg(QCustomPlot* plot, const QString& path) {
  const int w = plot->width(), h = plot->height();
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(w, h));
  svg.setViewBox(QRect(0, 0, w, h));
  svg.setTitle(plot->accessibleName());
  QCPPainter painter;
  if (!painter.begin(&svg)) return false;
  plot->toPainter(&painter, w, h);
  return painter.end() && QFileInfo(path).size() > 0;
}

}  // namespace
}  // namespace qx::ui

using namespace qx::ui;

int SetGraphDataWriter(int panel, int control, GraphDataWriter writer) {
  int err = 0;
  if (!graphAt(panel, control, &err)) return err;
  if (writer)
    writers()[{panel, control}] = writer;
  else
    writers().erase({panel, control});
  return 0;
}

int ExportGraph(int panel, int control, const char* path) {
  int err = 0;
  GraphControl* g = graphAt(panel, control, &err);
  if (!g) return err;
  if (!path || !*path) return kErrBadValue;
  const QString file = QString::fromLocal8Bit(path);
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == QLatin1String("csv")) {
    auto it = writers().find({panel, control});
    if (it == writers().end()) return kErrNoWriter;
    return it->second(path) < 0 ? kErrNotWritten : 0;
  }
  if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) return kErrBadValue;
  // The picture shows the model as it stands, drawn or not yet.
  GraphView::flushAll();
  auto* plot = static_cast<QCustomPlot*>(g->body());
  const bool written = suffix == QLatin1String("png") ? plot->savePng(file, 0, 0, kPngScale)
                                                      : saveSvg(plot, file);
  return written ? 0 : kErrNotWritten;
}

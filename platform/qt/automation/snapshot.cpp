// Snapshot of every panel, control, graph and popup as JSON, and the
// screenshot of the main window.
#include "platform/clock.h"
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/graphs/graph_control.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/color.h"
#include "platform/qt/runtime/screen_pace.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPixmap>

namespace qx::ui {
namespace {

// Keeps the order of the values, so x[i] and y[i] of a plot stay paired.
QJsonArray numbers(const std::vector<double>& v) {
  QJsonArray a;
  for (double d : v) a.append(d);
  return a;
}

QJsonObject plotJson(const PlotInfo& p) {
  QJsonObject o{{"handle", p.handle},
                {"kind", QString::fromStdString(p.kind)},
                {"color", colorName(p.color)},
                {"style", p.style},
                {"x", numbers(p.x)},
                {"y", numbers(p.y)}};
  // A negative fillColor leaves the key out.
  if (p.fillColor >= 0) o["fillColor"] = colorName(p.fillColor);
  return o;
}

QJsonObject graphJson(const GraphInfo& g) {
  QJsonArray plots, cursors, traceColors;
  for (const auto& p : g.plots) plots.append(plotJson(p));
  // Each cursor becomes a two-element array of its first and second coordinate.
  for (const auto& c : g.cursors) cursors.append(QJsonArray{c[0], c[1]});
  for (int c : g.traceColors) traceColors.append(colorName(c));
  QJsonObject o{{"xMin", g.xMin},        {"xMax", g.xMax},       {"yMin", g.yMin},
                {"yMax", g.yMax},        {"xManual", g.xManual}, {"yManual", g.yManual},
                {"cursors", cursors},    {"plots", plots}};
  // The trace keys appear only when traces is positive, so a graph with none carries no traces,
  // pointsPerScreen or traceColors.
  if (g.traces > 0) {
    o["traces"] = g.traces;
    o["pointsPerScreen"] = g.pointsPerScreen;
    o["traceColors"] = traceColors;
  }
  return o;
}

// A table's rows: the cell texts, and each cell's background.
QJsonArray cellsJson(const TableCells& t) {
  QJsonArray rows;
  // Rows and columns count from 1. Each row gives two arrays of equal length, one entry per
  // column, so texts[c-1] and bgColors[c-1] describe the same cell.
  for (int r = 1; r <= t.rows(); ++r) {
    QJsonArray texts, backgrounds;
    for (int c = 1; c <= t.columns(); ++c) {
      QString text;
      // Starts at 0, so a cell whose attribute read leaves it untouched still writes a colour.
      int bg = 0;
      t.cell(r, c, &text);
      t.cellAttribute(r, c, ATTR_TEXT_BGCOLOR, &bg);
      texts.append(text);
      backgrounds.append(colorName(bg));
    }
    rows.append(QJsonObject{{"texts", texts}, {"bgColors", backgrounds}});
  }
  return rows;
}

QJsonValue valueJson(const Control& c) {
  switch (c.valueType()) {
    case Control::ValueType::Number: return c.value();
    case Control::ValueType::Text: return c.text();
    // Controls with neither a number nor a text value get null, so every control object has a
    // value key.
    default: return QJsonValue::Null;
  }
}

QJsonObject controlJson(const Control& c) {
  // The box's geometry is relative to its parent widget and gives left, top, width and height.
  const QRect g = c.box()->geometry();
  QJsonObject o{{"number", c.number()},
                {"name", c.name()},
                {"accessibleName", c.accessibleName()},
                {"kind", c.kind()},
                {"value", valueJson(c)},
                {"dimmed", c.dimmed()},
                {"visible", c.visible()},
                {"left", g.left()},
                {"top", g.top()},
                {"width", g.width()},
                {"height", g.height()},
                {"textBgColor", colorName(c.textBgColor())},
                {"textColor", colorName(c.textColor())},
                {"bold", c.bold()},
                {"label", c.label()},
                {"tooltip", c.tooltip()}};
  // What a screen reader says beyond the name: the mark of a control that
  // differs from the sensor, for one.
  if (const QString d = c.accessibleDescription(); !d.isEmpty()) o["description"] = d;
  if (c.shortcut() != QKeyCombination())
    o["shortcut"] = QKeySequence(c.shortcut()).toString(QKeySequence::PortableText);
  // The casts are independent: a control may add items, graph and cells, each only when it is of
  // that kind.
  if (auto* list = dynamic_cast<const ItemList*>(&c)) {
    QJsonArray items;
    for (const auto& [label, value] : list->items())
      items.append(QJsonObject{{"label", label}, {"value", value}});
    o["items"] = items;
  }
  if (auto* graph = dynamic_cast<const GraphControl*>(&c)) o["graph"] = graphJson(graph->model().info());
  if (auto* table = dynamic_cast<const TableCells*>(&c)) o["cells"] = cellsJson(*table);
  return o;
}

QJsonObject panelJson(const Panel& p) {
  QJsonArray controls;
  for (int n : p.controlNumbers()) controls.append(controlJson(*p.control(n)));
  const QRect g = p.widget()->geometry();
  return QJsonObject{{"handle", p.handle()},
                     {"resource", p.resource()},
                     {"script", p.script()},
                     {"title", p.title()},
                     {"visible", !p.widget()->isHidden()},
                     {"left", p.widget()->x()},
                     {"top", p.widget()->y()},
                     {"width", g.width()},
                     {"height", g.height()},
                     {"controls", controls}};
}

// Popups come in the order popupLog holds them, each with its title, its text and the answer it
// got.
QJsonArray popupsJson() {
  QJsonArray out;
  for (const auto& r : popupLog())
    out.append(QJsonObject{{"kind", QString::fromStdString(r.kind)},
                           {"title", QString::fromStdString(r.title)},
                           {"text", QString::fromStdString(r.text)},
                           {"answer", QString::fromStdString(r.answer)}});
  return out;
}

// The first top-level panel in load order, or null when none is loaded.
Panel* mainWindow() {
  for (Panel* p : loadedPanels())
    if (p->topLevel()) return p;
  return nullptr;
}

}  // namespace

std::string snapshotJson() {
  QJsonArray panels;
  for (Panel* p : loadedPanels()) panels.append(panelJson(*p));
  // The clock's time, so on the virtual clock the same scenario writes the same time on every run.
  QJsonObject root{{"time", qx::clock::now()}, {"panels", panels}, {"popups", popupsJson()}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

bool writeSnapshot(const std::string& path) {
  QFile f(QString::fromStdString(path));
  // Truncates an existing file; false when the file cannot be opened or fewer bytes were written
  // than the text holds.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const std::string json = snapshotJson();
  return f.write(json.data(), static_cast<qint64>(json.size())) == static_cast<qint64>(json.size());
}

bool screenshot(const std::string& pngPath) {
  Panel* main = mainWindow();
  if (!main) return false;
  // Draws pending screen refreshes and graph points first, so the picture shows what the controls
  // hold now.
  refreshNow();
  GraphView::flushAll();
  // Settle layouts only: processing all events could run operator input here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return main->widget()->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool screenshotWindow(const std::string& pngPath, const std::string& window) {
  const QString name = QString::fromStdString(window);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Picks the first shown top-level window whose accessible name or title equals `window`; false
    // when none matches.
    if (w->isHidden() || (w->accessibleName() != name && w->windowTitle() != name)) continue;
    refreshNow();
    GraphView::flushAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // grab renders the widget itself, so other windows over it do not appear in the picture.
    return w->grab().save(QString::fromStdString(pngPath), "PNG");
  }
  return false;
}

}  // namespace qx::ui

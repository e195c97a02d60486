/*
 * Builds a graph or strip-chart control from its panel definition. The JSON picks the kind and
 * sets up the model, and then a view is made over the plot widget and given cursor colors, labels,
 * grid and ticks. The view keeps a reference to the model, so the model is set up first.
 */
#include "platform/qt/graphs/graph_control.h"

#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/color.h"

#include <QJsonArray>

namespace qx::ui {
namespace {

// Each array element is parsed with 0 as its fallback; a value that is not an array gives an empty
// list.
std::vector<int> colorList(const QJsonValue& v) {
  std::vector<int> out;
  for (const auto& c : v.toArray()) out.push_back(parseColor(c, 0));
  return out;
}

}  // namespace

GraphControl::GraphControl(int panel, const ControlDef& def, QWidget* parent)
    : Control(panel, def, parent) {
  const QJsonObject& o = def.json;
  if (def.kind == QLatin1String("stripchart")) {
    model_.setupStrip(intKey(o, "traces", 1), intKey(o, "pointsPerScreen", 100), realKey(o, "yMin", 0),
                      realKey(o, "yMax", 100));
    const auto colors = colorList(o.value("traceColors"));
    // The i-th color goes to trace i+1; setTraceColor refuses colors beyond the trace count, and
    // that refusal is ignored here.
    for (std::size_t i = 0; i < colors.size(); ++i)
      model_.setTraceColor(static_cast<int>(i) + 1, colors[i]);
  } else {
    model_.setupGraph(realKey(o, "xMin", 0), realKey(o, "xMax", 100), realKey(o, "yMin", 0),
                      realKey(o, "yMax", 100), intKey(o, "cursors", 0));
  }
  auto* plot = child<PlotWidget>(box());
  view_ = std::make_unique<GraphView>(plot, model_);
  std::vector<QColor> cursorColors;
  for (int c : colorList(o.value("cursorColors"))) cursorColors.push_back(toQColor(c));
  view_->setCursorColors(std::move(cursorColors));
  view_->setAxisLabels(textKey(o, "xLabel"), textKey(o, "yLabel"));
  view_->setGridAndTicks(o.value("grid").toBool(false), o.value("yTickLabels").toBool(true));
  setBody(plot);
}

// model_ is declared before view_, so the view, which refers to the model, is destroyed first.
GraphControl::~GraphControl() = default;

std::unique_ptr<Control> makeGraphControl(int panel, const ControlDef& def, QWidget* parent) {
  return std::make_unique<GraphControl>(panel, def, parent);
}

}  // namespace qx::ui

// Graphs and strip charts: the control around a GraphModel and its view.
// The graph calls of ui.h change the model and mark the view dirty.
#pragma once

#include "platform/qt/controls/control.h"
#include "platform/qt/graphs/graph_model.h"
#include "platform/qt/graphs/graph_view.h"

#include <memory>

namespace qx::ui {

class GraphControl : public Control {
 public:
  GraphControl(int panel, const ControlDef& def, QWidget* parent);
  ~GraphControl() override;

  GraphModel& model() { return model_; }
  const GraphModel& model() const { return model_; }
  // Call after changing the model: redrawn at screen pace.
  void changed() { view_->markDirty(); }

 private:
  GraphModel model_;
  std::unique_ptr<GraphView> view_;
};

}  // namespace qx::ui

// Scenario fixture for VIDEO, threshold, evaluation window and teach: the
// application on the virtual clock against a virtual sensor whose object
// stands still in the middle of a QX-25 line (4096 pixels, 256 samples of
// 16 pixels, full scale 256): the shadow covers samples 102..153.
#pragma once

#include <vector>

#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

class VideoScenario : public Scenario {
 protected:
  // Samples well inside the lit part and well inside the shadow.
  static constexpr int kLitLow = 50;
  static constexpr int kLitHigh = 200;
  static constexpr int kDark = 128;

  qx::ui::GraphInfo VideoGraph() const { return qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_VIDEO); }
  // The lines of the video graph, in drawing order.
  std::vector<qx::ui::PlotInfo> VideoLines() const {
    std::vector<qx::ui::PlotInfo> lines;
    for (const auto& p : VideoGraph().plots)
      if (p.kind == "xy") lines.push_back(p);
    return lines;
  }
  // The block requests (command 9) with their first index and source word.
  struct Block {
    double time;
    int start, source;
  };
  std::vector<Block> Blocks() const {
    std::vector<Block> out;
    for (const auto& f : Frames(9)) out.push_back({f.time, f.argument, f.payload[0]});
    return out;
  }
};

// The tried threshold over the video graph (tried_threshold.h).
#include "display/tried_threshold.h"

#include <vector>

#include "com232/hardware.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "com232/sensor_context.h"
#include "shell/session_state.h"

void TriedThreshold::set(const VideoArray& line, std::int32_t windowBegin, std::int32_t windowEnd) {
  line_ = line;
  begin_ = windowBegin;
  end_ = windowEnd;
  shown_ = true;
}

void TriedThreshold::plot() const {
  if (!shown_) return;
  // The points whose pixel (xArray) lies inside the window, as the
  // evaluation takes them.
  std::vector<double> x, y;
  for (std::size_t i = 0; i < line_.size(); ++i) {
    if (Sensor().xArray[i] < begin_ || Sensor().xArray[i] > end_) continue;
    x.push_back(Sensor().xArray[i]);
    y.push_back(line_[i]);
  }
  if (!x.empty())
    PlotXY(Session().pPA, MAIN_GRAPH_VIDEO, x.data(), y.data(), x.size(), VAL_THIN_LINE,
           kTriedThresholdColour);
}

TriedThreshold& TheTriedThreshold() {
  static TriedThreshold tried;
  return tried;
}

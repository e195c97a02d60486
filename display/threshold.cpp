// Threshold lines and the video graph.
#include "display/threshold.h"

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "display/statistics_strip.h"
#include "display/tried_threshold.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


// The product ADCMAX x percent is formed in 32 bits before the divide, so it cannot wrap in 16
// bits; with ADCMAX 4095 and percent 50 it gives 204750 / 100 = 2047 in every entry.
void FillThresholdLine(VideoArray& line, std::uint16_t percent) {
  auto value = static_cast<std::uint16_t>(static_cast<std::uint32_t>(Sensor().ADCMAX) * percent / 100u);
  line.fill(value);
}

void PlotVIDEOCurve(const VideoArray& video, const VideoArray& threshold,
                    const std::array<double, 256>& x) {
  // Plot handle -1 removes every plot on the graph, so each redraw replaces the last profile and
  // lines instead of piling them up; the tried threshold is added last.
  DeleteGraphPlot(Session().pPA, MAIN_GRAPH_VIDEO, -1, VAL_DELAYED_DRAW);
  PlotXY(Session().pPA, MAIN_GRAPH_VIDEO, x.data(), video.data(), video.size(), VAL_THIN_LINE, VAL_RED);
  PlotXY(Session().pPA, MAIN_GRAPH_VIDEO, x.data(), threshold.data(), threshold.size(), VAL_THIN_LINE,
         VAL_DK_GREEN);
  // On a replay, the threshold being tried offline.
  TheTriedThreshold().plot();
}

// The statistics strip belongs with the roll graph, so it is hidden here as well.
void ShowVideoGraph() {
  SetCtrlAttribute(Session().pPA, MAIN_GRAPH_VIDEO, ATTR_VISIBLE, 1);
  SetCtrlAttribute(Session().pPA, MAIN_GRAPH_SPARE, ATTR_VISIBLE, 0);
  SetCtrlAttribute(Session().pPA, MAIN_GRAPH_ROLL, ATTR_VISIBLE, 0);
  ShowStatisticsStrip(false);
}

// The TARGET switch value becomes src_flag, and the block read takes the curve from that source.
// src_flag keeps that value afterwards, and CC_BTNVideo sets it back to 0 before VIDEO starts.
// Always returns 0.
std::int32_t GetEEThreshold() {
  std::int32_t target = 1;
  GetCtrlVal(Session().pPara2, PARA2_TARGET, &target);
  Sensor().src_flag = target;
  ReadData64Blocks(static_cast<std::uint16_t>(Sensor().src_flag));
  PlotVIDEOBarGraph();
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_VIDEO, VAL_LEFT_YAXIS, VAL_MANUAL, 1.0, Sensor().ADCMAX);
  std::int32_t mode = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &mode);
  // Ring value 0 (FIXED) draws the PC-side line thdArray; any other value draws the curve just
  // read.
  PlotVIDEOCurve(Sensor().adcbuf, mode == 0 ? Displays().thdArray : Sensor().thdArrayEE, Sensor().xArray);
  return 0;
}

// Threshold lines and the video graph.
#include "display/threshold.h"

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "display/displays.h"
#include "display/statistics_strip.h"
#include "display/tried_threshold.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"

VideoArray thdArray{};
VideoArray thdArrayDYN{};

void FillThresholdLine(VideoArray& line, std::uint16_t percent) {
  auto value = static_cast<std::uint16_t>(static_cast<std::uint32_t>(ADCMAX) * percent / 100u);
  line.fill(value);
}

void PlotVIDEOCurve(const VideoArray& video, const VideoArray& threshold,
                    const std::array<double, 256>& x) {
  DeleteGraphPlot(pPA, MAIN_GRAPH_VIDEO, -1, VAL_DELAYED_DRAW);
  PlotXY(pPA, MAIN_GRAPH_VIDEO, x.data(), video.data(), video.size(), VAL_THIN_LINE, VAL_RED);
  PlotXY(pPA, MAIN_GRAPH_VIDEO, x.data(), threshold.data(), threshold.size(), VAL_THIN_LINE,
         VAL_DK_GREEN);
  // On a replay, the threshold being tried offline.
  TheTriedThreshold().plot();
}

void ShowVideoGraph() {
  SetCtrlAttribute(pPA, MAIN_GRAPH_VIDEO, ATTR_VISIBLE, 1);
  SetCtrlAttribute(pPA, MAIN_GRAPH_SPARE, ATTR_VISIBLE, 0);
  SetCtrlAttribute(pPA, MAIN_GRAPH_ROLL, ATTR_VISIBLE, 0);
  ShowStatisticsStrip(false);
}

std::int32_t GetEEThreshold() {
  std::int32_t target = 1;
  GetCtrlVal(pPara2, PARA2_TARGET, &target);
  src_flag = target;
  ReadData64Blocks(static_cast<std::uint16_t>(src_flag));
  PlotVIDEOBarGraph();
  SetAxisScalingMode(pPA, MAIN_GRAPH_VIDEO, VAL_LEFT_YAXIS, VAL_MANUAL, 1.0, ADCMAX);
  std::int32_t mode = 0;
  GetCtrlVal(pPara2, PARA2_VTHDMODE, &mode);
  PlotVIDEOCurve(adcbuf, mode == 0 ? thdArray : thdArrayEE, xArray);
  return 0;
}

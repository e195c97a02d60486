// V-THD slider, VIDEO-THD-MODE ring and TARGET SWITCH.
#include "display/threshold_controls.h"

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/parameter.h"
#include "display/loop_slots.h"
#include "display/run.h"
#include "display/threshold.h"
#include "display/video.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/loop_flags.h"
#include "shell/panel_handles.h"

namespace {

// The candidate line is drawn in a style of its own, so the operator tells
// it from the stored profile in the same colour.
constexpr int kCandidateStyle = VAL_DOTTED_LINE;

int ThresholdMode() {
  int mode = 0;
  GetCtrlVal(pPara2, PARA2_VTHDMODE, &mode);
  return mode;
}

// The profile the AUTO candidate rests on, read when the operator grabs
// the slider; a running loop ends afterwards.  A RUN request on its way is
// let in first, and a VIDEO cycle in the middle of its exchange supplies
// the profile itself: reading blocks across the loop's own reply would mix
// the two.
void ReadProfileAtGrab() {
  if (VideoExchangeInFlight()) {
    stop_flag = 1;
    return;
  }
  AwaitRunReply();
  src_flag = 0;
  ReadData64Blocks(0);
  stop_flag = 1;
  ProcessSystemEvents();
}

}  // namespace

void FillCandidate(VideoArray& line, const VideoArray& profile, std::uint16_t percent) {
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(profile[i]) * percent / 100u);
}

void ApplySliderThreshold() {
  ShowVideoGraph();
  std::uint16_t percent = 0;
  GetCtrlVal(pPara2, PARA2_VTHD, &percent);
  if (ThresholdMode() == 0) {
    FillThresholdLine(thdArray, percent);
    PlotVIDEOCurve(adcbuf, thdArray, xArray);
    return;
  }
  FillCandidate(thdArrayDYN, adcbuf, percent);
  PlotVIDEOCurve(adcbuf, thdArrayEE, xArray);
  PlotXY(pPA, MAIN_GRAPH_VIDEO, xArray.data(), thdArrayDYN.data(), thdArrayDYN.size(),
         kCandidateStyle, VAL_DK_GREEN);
}

int CC_SLIDEVideoThreshold(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_RIGHT_CLICK: ShowHelp(panel, control); break;
    case EVENT_LEFT_CLICK:
      if (ThresholdMode() == 1) ReadProfileAtGrab();
      break;
    case EVENT_COMMIT:
      if (!KeepForLoop(LoopSlot::SliderCommit, ApplySliderThreshold)) ApplySliderThreshold();
      break;
    default: break;
  }
  return 0;
}

int CC_DROPvthdmode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  int raw = 0;
  GetCtrlVal(pPA, MAIN_RAW, &raw);
  if (ThresholdMode() == 0) {
    SetCtrlAttribute(pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, 1);
    FillThresholdLine(thdArray, parameter.Video_Thd_Fix);
    SetCtrlVal(pPara2, PARA2_VTHD, parameter.Video_Thd_Fix);
    PlotVIDEOCurve(adcbuf, thdArray, xArray);
  } else {
    // RUN and VIDEO keep SAVE V-THD dimmed while they run; their end sets
    // it from the ring.
    SetCtrlAttribute(pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, stop_flag == 0 ? 1 : 0);
    SetCtrlVal(pPara2, PARA2_VTHD, parameter.Video_Thd_Auto);
    PlotVIDEOCurve(adcbuf, raw ? thdArrayDYN : thdArrayEE, xArray);
  }
  return 0;
}

// The switch's value is read by the save and the read-back.
int CC_BINSWTarget(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}

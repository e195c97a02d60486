// V-THD slider, VIDEO-THD-MODE ring and TARGET SWITCH.
#include "display/threshold_controls.h"

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/loop_slots.h"
#include "display/run.h"
#include "display/threshold.h"
#include "display/video.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// The candidate line is drawn in a style of its own, so the operator tells
// it from the stored profile in the same colour.
constexpr int kCandidateStyle = VAL_DOTTED_LINE;

int ThresholdMode() {
  int mode = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &mode);
  return mode;
}

// The profile the AUTO candidate rests on, read when the operator grabs
// the slider; a running loop ends afterwards.  A RUN request on its way is
// let in first, and a VIDEO cycle in the middle of its exchange supplies
// the profile itself: reading blocks across the loop's own reply would mix
// the two.
void ReadProfileAtGrab() {
  if (VideoExchangeInFlight()) {
    Session().stop_flag = 1;
    return;
  }
  RunBetweenExchanges(LoopSlot::ProfileGrab, [] {
    Sensor().src_flag = 0;
    ReadData64Blocks(0);
    Session().stop_flag = 1;
    ProcessSystemEvents();
  });
}

}  // namespace

void FillCandidate(VideoArray& line, const VideoArray& profile, std::uint16_t percent) {
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(profile[i]) * percent / 100u);
}

void ApplySliderThreshold() {
  ShowVideoGraph();
  std::uint16_t percent = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHD, &percent);
  if (ThresholdMode() == 0) {
    FillThresholdLine(Displays().thdArray, percent);
    PlotVIDEOCurve(Sensor().adcbuf, Displays().thdArray, Sensor().xArray);
    return;
  }
  FillCandidate(Displays().thdArrayDYN, Sensor().adcbuf, percent);
  PlotVIDEOCurve(Sensor().adcbuf, Sensor().thdArrayEE, Sensor().xArray);
  PlotXY(Session().pPA, MAIN_GRAPH_VIDEO, Sensor().xArray.data(), Displays().thdArrayDYN.data(),
         Displays().thdArrayDYN.size(), kCandidateStyle, VAL_DK_GREEN);
}

int CC_SLIDEVideoThreshold(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_RIGHT_CLICK: ShowHelp(panel, control); break;
    case EVENT_LEFT_CLICK:
      if (ThresholdMode() == 1) ReadProfileAtGrab();
      break;
    case EVENT_COMMIT:
      RunBetweenExchanges(LoopSlot::SliderCommit, ApplySliderThreshold);
      break;
    default: break;
  }
  return 0;
}

int CC_DROPvthdmode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  int raw = 0;
  GetCtrlVal(Session().pPA, MAIN_RAW, &raw);
  if (ThresholdMode() == 0) {
    SetCtrlAttribute(Session().pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, 1);
    FillThresholdLine(Displays().thdArray, Sensor().parameter.Video_Thd_Fix);
    SetCtrlVal(Session().pPara2, PARA2_VTHD, Sensor().parameter.Video_Thd_Fix);
    PlotVIDEOCurve(Sensor().adcbuf, Displays().thdArray, Sensor().xArray);
  } else {
    // RUN and VIDEO keep SAVE V-THD dimmed while they run; their end sets
    // it from the ring.
    SetCtrlAttribute(Session().pPara2, PARA2_SAVE_VTHD, ATTR_DIMMED, Session().stop_flag == 0 ? 1 : 0);
    SetCtrlVal(Session().pPara2, PARA2_VTHD, Sensor().parameter.Video_Thd_Auto);
    PlotVIDEOCurve(Sensor().adcbuf, raw ? Displays().thdArrayDYN : Sensor().thdArrayEE, Sensor().xArray);
  }
  return 0;
}

// The switch's value is read by the save and the read-back.
int CC_BINSWTarget(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}

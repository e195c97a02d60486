// The VIDEO loop, the RAW view and the graph callbacks.
#include "display/video.h"

#include <array>

#include "acquisition/acquisition.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "display/loop_slots.h"
#include "display/measurement_feed.h"
#include "display/run.h"
#include "display/statistics_strip.h"
#include "display/threshold.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/loop_hold.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/transfer_target.h"

namespace {

constexpr std::array<int, 2> kLineButtons = {MAIN_SEND, MAIN_RESET};

void Show(int panel, int control, bool visible) {
  SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0);
}
void Dim(int panel, int control, bool dimmed) {
  SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed ? 1 : 0);
}

void EnterVideoLayout() {
  Show(Session().pPA, MAIN_GRAPH_ROLL, false);
  Show(Session().pPA, MAIN_GRAPH_SPARE, false);
  Show(Session().pPA, MAIN_ZOOM, false);
  ShowStatisticsStrip(false);
  Show(Session().pPA, MAIN_RAW, true);
  Show(Session().pPA, MAIN_GRAPH_VIDEO, true);
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_GET}) Dim(Session().pPA, control, true);
  Dim(Session().pPara2, PARA2_TEACH, true);
  Dim(Session().pPara2, PARA2_SAVE_VTHD, true);
  // SEND and RESET wait for a command reply, which cannot come while the
  // loop reads its blocks with the receive callback suspended.
  for (int control : kLineButtons) Dim(Session().pPA, control, true);
}

// One measured-value frame, then the four blocks of the profile.  True
// when all four arrived; false after a failed block.  stop_flag -1 when
// the measured-value frame did not come.
bool FetchCycle() {
  SetVideoExchangeInFlight(true);
  bool complete = false;
  if (PushGETRAW() != 8) {
    Session().stop_flag = -1;
  } else {
    CopyPPtoRAW36();
    DeliverMeasurement(MeasurementSource::Video, 8);
    complete = ReadData64Blocks(static_cast<std::uint16_t>(Sensor().src_flag)) == 1;
  }
  SetVideoExchangeInFlight(false);
  return complete;
}

void DrawCycle() {
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_VIDEO, VAL_XAXIS, VAL_MANUAL, 1.0, Sensor().ccdvirtpixel);
  PlotVIDEOBarGraph();
  int mode = 0, raw = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &mode);
  GetCtrlVal(Session().pPA, MAIN_RAW, &raw);
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_VIDEO, VAL_LEFT_YAXIS, VAL_MANUAL, 1.0, Sensor().ADCMAX);
  if (raw) BinariseProfile(Sensor().adcbuf, BinarisationLine(mode));
  PlotVIDEOCurve(Sensor().adcbuf, VideoThresholdLine(mode, raw != 0), Sensor().xArray);
}

int HelpOnly(int panel, int control, int event) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}

}  // namespace

void BinariseProfile(VideoArray& video, const VideoArray& threshold) {
  const auto high = static_cast<std::uint16_t>(Sensor().ADCMAX - 1);
  for (std::size_t i = 0; i < video.size(); ++i) video[i] = video[i] > threshold[i] ? high : 0;
}

const VideoArray& BinarisationLine(int mode) { return mode == 0 ? Displays().thdArray : Sensor().thdArrayEE; }

const VideoArray& VideoThresholdLine(int mode, bool raw) {
  if (mode == 0) return Displays().thdArray;
  return raw ? Displays().thdArrayDYN : Sensor().thdArrayEE;
}

void PushVIDEO() {
  EnterVideoLayout();
  Session().stop_flag = 0;
  // Events run inside the waits of every exchange.  No extra pass between
  // cycles: with nothing pending, a pass waits for activity, and the line
  // stays silent until the next request has gone out.
  StationAcquisition().Started(MeasurementSource::Video);
  do {
    // A held loop waits here, between two cycles.
    TheLoopHold().betweenCycles();
    if (Session().stop_flag != 0) break;
    if (FetchCycle()) {
      int mode = 0;
      GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &mode);
      DeliverProfileCycle(BinarisationLine(mode));
      DrawCycle();
    }
    // A slider commit that came while the line was busy is drawn now, over
    // the complete cycle.
    RunSlottedOperations();
  } while (Session().stop_flag == 0);
  StationAcquisition().Ended(MeasurementSource::Video);
  PushSTOP();
  for (int control : kLineButtons) Dim(Session().pPA, control, false);
  RestoreReceivePath();
  if (ConnectionLost()) ReportConnectionLost();
}

int CC_BTNVideo(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  SelectRamTarget();
  Sensor().src_flag = 0;
  PushVIDEO();
  return 0;
}

int CC_TOGGButtonRaw(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_VAL_CHANGED) return 0;
  int on = 0;
  GetCtrlVal(Session().pPA, MAIN_RAW, &on);
  if (on != 1) return 0;
  FillThresholdLine(Displays().thdArray, Sensor().parameter.Video_Thd_Fix);
  FillThresholdLine(Displays().thdArrayDYN, Sensor().parameter.Video_Thd_Auto);
  return 0;
}

int CC_GRAPHRaw(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_GRAPHVideo(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_GRAPHData(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}

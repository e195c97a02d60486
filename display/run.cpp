// The RUN loop, STOP, RESET and the roll graph.
#include "display/run.h"

#include "acquisition/acquisition.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/handshake.h"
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
#include "display/statistics_strip.h"
#include "platform/analysis.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/loop_hold.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/transfer_target.h"
#include "shell/waiting.h"


namespace {

constexpr std::array<int, 6> kTraceColours = {VAL_DK_GREEN, VAL_DK_GREEN, VAL_BLACK,
                                              VAL_RED,      VAL_RED,      VAL_RED};

void Show(int panel, int control, bool visible) {
  SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0);
}
void Dim(int panel, int control, bool dimmed) {
  SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed ? 1 : 0);
}

void EnterRunLayout() {
  Show(Session().pPA, MAIN_GRAPH_VIDEO, false);
  Show(Session().pPA, MAIN_GRAPH_SPARE, false);
  Show(Session().pPA, MAIN_RAW, false);
  Show(Session().pPA, MAIN_GRAPH_ROLL, true);
  Show(Session().pPA, MAIN_ZOOM, true);
  ShowStatisticsStrip(true);
  Dim(Session().pPA, MAIN_RUN, true);
  Dim(Session().pPA, MAIN_VIDEO, true);
  Dim(Session().pPA, MAIN_GET, true);
  Dim(Session().pPara2, PARA2_SAVE_VTHD, true);
}

void FlushBoth() { FlushLine(); }

// Minimum and maximum trace values by Analog-Out-Mode.
void TraceMinMax(double* minimum, double* maximum) {
  switch (Sensor().parameter.Analog_Out_Mode) {
    case 0: *minimum = *maximum = Sensor().Mvalue; break;
    case 1: *maximum = Sensor().anaMax; *minimum = Sensor().Mvalue; break;
    case 2:
      *maximum = Sensor().Mvalue;
      *minimum = (Sensor().anaMin == Sensor().ccdvirtpixel - 1) ? 1 : Sensor().anaMin;
      break;
    case 3: *maximum = Sensor().anaMax; *minimum = Sensor().anaMin; break;
    default: *maximum = 1; *minimum = Sensor().ccdvirtpixel - 1; break;
  }
}

void SendNextRequest() {
  FlushBoth();
  CopyVarsToPP(0);
  SendCommand(8, 0, Sensor().pp.data(), false);
}

}  // namespace

ZoomWindow RollZoomWindow() {
  ToleranceBand band = CurrentToleranceBand();
  std::int32_t teach = Sensor().parameter.Teach_Value;
  std::int32_t m = Sensor().Mvalue;
  std::int32_t low = band.lowerSize < 40 ? teach - 40 : teach - 2 * band.lowerSize;
  if (m < low) low = band.lowerSize < 40 ? m - 60 : m - 100;
  std::int32_t high = band.upperSize < 40 ? teach + 40 : teach + 2 * band.upperSize;
  if (m > high) high = band.upperSize < 40 ? m + 60 : m + 100;
  std::int32_t top = static_cast<std::int32_t>(Sensor().ccdvirtpixel) - 1;
  if (high > top) high = top;
  if (low < 1) low = 1;
  return {low, high};
}

void PlotRAWGraph() {
  double minimum = 0, maximum = 0;
  TraceMinMax(&minimum, &maximum);
  ToleranceBand band = CurrentToleranceBand();
  ShowToleranceDisplays(band);
  ZoomWindow zoom = RollZoomWindow();
  Shift(Displays().arrayNORM.data(), Displays().arrayNORM.size(), -6, Displays().arrayNORM.data());
  const std::array<double, 6> sample = {static_cast<double>(band.upperLimit),
                                        static_cast<double>(band.lowerLimit),
                                        static_cast<double>(Sensor().parameter.Teach_Value),
                                        static_cast<double>(Sensor().Mvalue), minimum, maximum};
  for (std::size_t i = 0; i < 6; ++i) Displays().arrayNORM[594 + i] = sample[i];
  ColourByTolerance(band);
  int zoomOn = 0;
  GetCtrlVal(Session().pPA, MAIN_ZOOM, &zoomOn);
  if (zoomOn)
    SetAxisScalingMode(Session().pPA, MAIN_GRAPH_ROLL, VAL_LEFT_YAXIS, VAL_MANUAL, zoom.low, zoom.high);
  else
    SetAxisScalingMode(Session().pPA, MAIN_GRAPH_ROLL, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, Sensor().ccdvirtpixel);
  for (int trace = 1; trace <= 6; ++trace)
    SetTraceAttribute(Session().pPA, MAIN_GRAPH_ROLL, trace, ATTR_TRACE_COLOR, kTraceColours[trace - 1]);
  // The chart shows exactly the history: emptied first, so no point of the
  // previous frame stays at its left edge, and then the 100 samples, oldest
  // at the left.
  DeleteGraphPlot(Session().pPA, MAIN_GRAPH_ROLL, -1, VAL_DELAYED_DRAW);
  PlotStripChart(Session().pPA, MAIN_GRAPH_ROLL, Displays().arrayNORM.data(), Displays().arrayNORM.size());
}

void PushRUN() {
  EnterRunLayout();
  ResetRunStatistics();
  SelectRamTarget();
  Session().stop_flag = 0;
  Session().graph_flag = 0;
  Session().rx_flag = 0;
  StationAcquisition().Started(MeasurementSource::Run);
  TheLoopHold().betweenCycles();
  double t0 = Timer();
  // From here on what needs the line waits for a gap between two exchanges.
  LoopSlots& slots = TheLoopSlots();
  slots.setRunExchangeInFlight(true);
  if (Session().stop_flag == 0) PushGETRAW();
  // Shows the reply that came: only a measured-value frame carries measured
  // values; a command reply of an operation run in between refreshes the
  // displays unchanged.
  const auto showReply = [] {
    if (Session().graph_flag != 1) return;
    const bool measured = Sensor().last_reply_kind == 8;
    if (measured) CopyPPtoRAW36();
    PlotVIDEOBarGraph();
    PlotRAWGraph();
    if (measured) {
      AddRunStatistics();
      DeliverMeasurement(MeasurementSource::Run, 8);
    }
    Session().graph_flag = 0;
    FlushBoth();
  };
  do {
    showReply();
    if (Session().rx_flag == 8) {
      // The reply is in and delivered: operations pressed meanwhile take
      // the line now.  A held loop waits here too, with no request on the
      // line (operations pressed then run at once).
      slots.setRunExchangeInFlight(false);
      slots.runKept();
      TheLoopHold().betweenCycles();
      if (Session().stop_flag != 0) break;
      // An operation's reply is shown before the next request goes out: the
      // flush after showing it would drop the start of the next reply.
      showReply();
      slots.setRunExchangeInFlight(true);
      SendNextRequest();
      t0 = Timer();
    }
    ShowRunStatisticsPaced();
    if (TimedOut(t0) || ConnectionLost()) {
      Show(Outcome::LineTimeout);
      Session().stop_flag = -1;
      break;
    }
    ProcessEventsWithin(t0, TIMEOUT, RunStatisticsDue());
  } while (Session().stop_flag == 0);
  slots.setRunExchangeInFlight(false);
  if (slots.anyKept()) {
    // Ended with a request on the line (STOP, or an operation that ends
    // RUN): its reply arrives first, or its half would stand in front of
    // the kept operation's own reply.
    if (Session().rx_flag == 0 && !TimedOut(t0) && !ConnectionLost())
      AwaitReply(t0, {.flag = 0, .lookFirst = true});
    slots.runKept();
  }
  ShowRunStatistics();
  StationAcquisition().Ended(MeasurementSource::Run);
  PushSTOP();
  Session().rx_flag = 0;
  Session().graph_flag = 0;
  FlushBoth();
}

namespace {

// Ends the RUN loop once it has delivered enough frames.
class SampleLimit : public MeasurementSink {
 public:
  explicit SampleLimit(std::uint64_t limit) : limit_(limit) {}
  void OnMeasurement(const Measurement& m) override {
    if (m.source != MeasurementSource::Run) return;
    ++count_;
    if (limit_ != 0 && count_ >= limit_) Session().stop_flag = 1;
  }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t limit_;
  std::uint64_t count_ = 0;
};

}  // namespace

std::uint64_t RunForSamples(std::uint64_t samples) {
  SampleLimit limit(samples);
  StationAcquisition().AddSink(limit);
  PushRUN();
  StationAcquisition().RemoveSink(limit);
  return limit.count();
}

void PushSTOP() {
  Dim(Session().pPA, MAIN_VIDEO, false);
  Dim(Session().pPA, MAIN_RUN, false);
  Dim(Session().pPA, MAIN_GET, false);
  Dim(Session().pPara2, PARA2_TEACH, false);
  if (Session().stop_flag == 0 || Session().stop_flag == 1) Show(Outcome::DataTransferStopped);
  else if (Session().stop_flag == -1) Show(Outcome::LoopTimedOut);
  int mode = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &mode);
  Dim(Session().pPara2, PARA2_SAVE_VTHD, mode == 0);
  if (Session().stop_flag == 0) Session().stop_flag = 1;
  // A loop that ended because the device went away says so last.
  if (ConnectionLost()) ReportConnectionLost();
}

int CC_BTNRun(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_LEFT_CLICK) WriteDummyFrame(Sensor().rs232port);
  if (event == EVENT_COMMIT) PushRUN();
  return 0;
}

int CC_BTNStop(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_RIGHT_CLICK: ShowHelp(panel, control); break;
    case EVENT_LEFT_CLICK:
    case EVENT_KEYPRESS: Session().stop_flag = 1; break;
    case EVENT_COMMIT:
      Session().stop_flag = 1;
      // A VIDEO cycle in progress finishes its block reads first; the loop
      // restores the buttons when it ends.  Enabling them now would let GET
      // or RUN write into the middle of a block.
      if (!VideoExchangeInFlight()) PushSTOP();
      break;
    default: break;
  }
  return 0;
}

int CC_ButtonReset(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  ResetRunStatistics();
  RunBetweenExchanges(LoopSlot::Reset, ResetAnalogOutput);
  return 0;
}

void ResetAnalogOutput() {
  Sensor().parameter.cmd = 11;
  SendCommand(11, 0, Sensor().pp.data());
  ProcessSystemEvents();
  Show(Outcome::ResetWaiting);
  if (AwaitReply(Timer(), {.lookFirst = true}) == ReplyOutcome::Reply) {
    Report(Outcome::ResetOk);
  } else {
    Report(Outcome::ReplyTimeout);
    Session().stop_flag = 1;
  }
}

int CC_TOGGButtonZoom(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}

// TRY V-THD on a replayed capture (replay_retune.h).
#include "app/replay_retune.h"

#include <string>

#include "app/replay_window.h"
#include "capture/retune.h"
#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/parameter.h"
#include "display/loop_slots.h"
#include "display/threshold.h"
#include "display/tried_threshold.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "shell/session_state.h"

namespace {

using qx::capture::Setting;
using qx::capture::ThresholdMode;

// v starts at 0, so a read that writes nothing yields 0, which the try controls take as FIXED, off
// or a zero value.
int Value(int control) {
  int v = 0;
  GetCtrlVal(Session().pPA, control, &v);
  return v;
}

// For example, FIXED 40 with window 10 to 200 gives "FIXED 40 %, window 10 to 200"; AUTO 50 from
// "its stored line" gives "AUTO 50 % of its stored line, window 10 to 200".
std::string Describe(const Setting& s, const std::string& autoFrom) {
  const std::string mode = s.mode == ThresholdMode::Auto ? "AUTO " + std::to_string(s.percent) + " % of " + autoFrom
                                                         : "FIXED " + std::to_string(s.percent) + " %";
  return mode + ", window " + std::to_string(s.windowBegin) + " to " + std::to_string(s.windowEnd);
}

// The profile an AUTO line is tried from: the capture's last profile at or
// before the replay's position (the first when none is).
const CapturedProfile* Reference() {
  const auto& profiles = TheWindowReplay().profiles();
  if (profiles.empty()) return nullptr;
  const std::size_t at = TheWindowReplay().replay()->position();
  const CapturedProfile* found = &profiles.front();
  // Takes the last qualifying profile in list order; with positions 10, 40, 90 and the replay at
  // 50 it is 40, and at 5 none qualifies, so the first (10) stays.
  for (const auto& p : profiles)
    if (p.position <= at) found = &p;
  return found;
}

// The video graph again with what it shows now, unless a VIDEO cycle is on
// the line: its drawing at the cycle's end brings the tried line along.
void Redraw() {
  if (VideoExchangeInFlight()) return;
  ShowVideoGraph();
  // The threshold drawn follows the sensor's mode: mode 0 draws the display's fixed line, any
  // other mode draws the sensor's stored line.
  PlotVIDEOCurve(Sensor().adcbuf,
                 Sensor().parameter.Video_Thd_Mode == 0 ? Displays().thdArray : Sensor().thdArrayEE,
                 Sensor().xArray);
}

void ShowSummary(const std::string& text) { ResetTextBox(Session().pPA, MAIN_RETUNE_SUMMARY, text.c_str()); }

}  // namespace

// Clears the tried line and sets the try controls to mode 0 as FIXED with Video_Thd_Fix, else AUTO
// with Video_Thd_Auto; it does not redraw, so the graph updates on the next Redraw.
void ResetTriedThreshold() {
  TheTriedThreshold().clear();
  SetCtrlVal(Session().pPA, MAIN_TRY_TOGGLE, 0);
  SetCtrlVal(Session().pPA, MAIN_TRY_MODE, Sensor().parameter.Video_Thd_Mode == 0 ? 0 : 1);
  SetCtrlVal(Session().pPA, MAIN_TRY_THRESHOLD,
             Sensor().parameter.Video_Thd_Mode == 0 ? Sensor().parameter.Video_Thd_Fix
                                                    : Sensor().parameter.Video_Thd_Auto);
  SetCtrlVal(Session().pPA, MAIN_TRY_BEGIN, Sensor().parameter.Eval_Begin);
  SetCtrlVal(Session().pPA, MAIN_TRY_END, Sensor().parameter.Eval_End);
  ShowSummary("");
}

void RetuneNow() {
  WindowReplay& w = TheWindowReplay();
  // A closed capture or TRY V-THD off both drop the tried line and blank the summary.
  if (!w.isOpen() || Value(MAIN_TRY_TOGGLE) == 0) {
    TheTriedThreshold().clear();
    ShowSummary("");
    Redraw();
    return;
  }
  const CapturedProfile* reference = Reference();
  if (!reference) {
    TheTriedThreshold().clear();
    ShowSummary("The capture holds no VIDEO profile to cut with another threshold.");
    Redraw();
    return;
  }
  // What the sensor used: its fixed line, or the AUTO line it holds (read
  // from it in the capture's handshake).
  const std::uint32_t fullScale = Sensor().ADCMAX;
  Setting used;
  used.mode = Sensor().parameter.Video_Thd_Mode == 0 ? ThresholdMode::Fixed : ThresholdMode::Auto;
  used.percent = used.mode == ThresholdMode::Fixed ? Sensor().parameter.Video_Thd_Fix
                                                   : Sensor().parameter.Video_Thd_Auto;
  used.windowBegin = Sensor().parameter.Eval_Begin;
  used.windowEnd = Sensor().parameter.Eval_End;
  // The recorded cut rebuilds the line the sensor cut with: FIXED as a flat line at the percentage
  // of ADCMAX, AUTO as the stored line thdArrayEE itself.
  qx::capture::Cut recorded{used.mode == ThresholdMode::Fixed ? qx::capture::FlatThreshold(fullScale, used.percent)
                                                               : Sensor().thdArrayEE,
                            used.windowBegin, used.windowEnd};
  Setting tried;
  tried.mode = Value(MAIN_TRY_MODE) == 0 ? ThresholdMode::Fixed : ThresholdMode::Auto;
  tried.percent = static_cast<std::uint32_t>(Value(MAIN_TRY_THRESHOLD));
  tried.windowBegin = Value(MAIN_TRY_BEGIN);
  tried.windowEnd = Value(MAIN_TRY_END);
  // AUTO in the tried setting is derived from the reference profile's points, so moving the replay
  // changes the tried line.
  const qx::capture::Cut cut = qx::capture::MakeCut(tried, reference->points, fullScale);

  std::vector<qx::capture::Profile> profiles;
  profiles.reserve(w.profiles().size());
  for (const auto& p : w.profiles()) profiles.push_back(p.points);
  // Integer division with a floor of 1: ccdvirtpixel 1024 gives 4, 300 gives 1, and 100 takes the
  // floor of 1.
  const std::uint32_t spacing = Sensor().ccdvirtpixel >= 256 ? Sensor().ccdvirtpixel / 256u : 1u;
  const auto result = qx::capture::Retune(profiles, recorded, cut, spacing);
  const std::string at = w.timeText(reference->position);
  // The time text "4.8 s / 9.1 s" is cut at " /" to "4.8 s"; when " /" is absent, find gives npos
  // and the whole text is kept.
  ShowSummary("Sensor: " + Describe(used, "its stored line") + ". Tried: " +
              Describe(tried, "the profile at " + at.substr(0, at.find(" /"))) + ".\n" +
              qx::capture::RetuneText(result) + ".");
  // Stored before Redraw, so the graph and any VIDEO cycle that draws later both pick up the new
  // line.
  TheTriedThreshold().set(cut.threshold, cut.windowBegin, cut.windowEnd);
  Redraw();
}

// These four callbacks share one pattern: help on a right click and a full recomputation on each
// commit, so the summary and the line follow every change.
int CC_TOGGBTNTryThreshold(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) RetuneNow();
  return 0;
}

int CC_DROPTryMode(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) RetuneNow();
  return 0;
}

int CC_NUMTryThreshold(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) RetuneNow();
  return 0;
}

int CC_NUMTryWindow(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) RetuneNow();
  return 0;
}

// The statistics strip of the main panel.
#include "display/statistics_strip.h"

#include <array>
#include <utility>

#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


namespace {

// This flag is set by AddRunStatistics and cleared by each full redraw. While it is clear, the
// paced redraw does nothing.
bool strip_behind = false;   // values came in since the strip was written
// Timer time of the last redraw. -1 stands before any redraw.
double strip_shown_at = -1.0;

constexpr std::array<int, 17> kStripControls = {
    MAIN_STAT_FRAME,  MAIN_STAT_COUNT,  MAIN_STAT_OK,     MAIN_STAT_NOK,     MAIN_STAT_CP,
    MAIN_STAT_CPK,    MAIN_STAT_RESET,  MAIN_STAT_MIN,    MAIN_STAT_MAX,     MAIN_STAT_MEAN,
    MAIN_STAT_SD,     MAIN_STAT_MIN_MM, MAIN_STAT_MAX_MM, MAIN_STAT_MEAN_MM, MAIN_STAT_SD_MM,
    MAIN_STAT_PX_ROW, MAIN_STAT_MM_ROW};

}  // namespace

void AddRunStatistics() {
  const ToleranceBand band = CurrentToleranceBand();
  // Only the accumulator changes here. The strip is redrawn later by the paced or final show,
  // which keeps the RUN loop from repainting on every frame.
  AddMeasurement(Displays().runStatistics, Sensor().Mvalue, !OutOfTolerance(band, Sensor().Mvalue));
  strip_behind = true;
}

// The strip is redrawn at once, so the counts show zero and the figures kNoValue, and nothing
// waits for a paced redraw.
void ResetRunStatistics() {
  ResetStatistics(Displays().runStatistics);
  ShowRunStatistics();
}

void ShowRunStatisticsPaced() {
  if (!strip_behind) return;
  const double now = Timer();
  // The redraw waits until kStripPace has passed since the last one. A Timer reading earlier than
  // the last redraw forces a redraw rather than leaving the strip stale.
  if (now - strip_shown_at < kStripPace && now >= strip_shown_at) return;
  ShowRunStatistics();
}

// The RUN loop passes this deadline to ProcessEventsWithin, so event waiting wakes up for the
// paced redraw. kNever means no values wait to be shown.
double RunStatisticsDue() { return strip_behind ? strip_shown_at + kStripPace : qx::clock::kNever; }

void ShowRunStatistics() {
  strip_behind = false;
  strip_shown_at = Timer();
  const ToleranceBand band = CurrentToleranceBand();
  // Slope and offset are read afresh on each redraw, so a changed calibration restates the whole
  // accumulated history in millimetres.
  const StatisticsTexts t = FormatStatistics(
      Displays().runStatistics, LineFromRecord(Sensor().parameter.um_Slope, Sensor().parameter.um_Offset),
      band.lowerLimit, band.upperLimit);
  // The counts go to numeric controls as doubles. The ten derived figures go as texts so that
  // kNoValue can appear.
  SetCtrlVal(Session().pPA, MAIN_STAT_COUNT, static_cast<double>(Displays().runStatistics.count));
  SetCtrlVal(Session().pPA, MAIN_STAT_OK, static_cast<double>(Displays().runStatistics.okCount));
  SetCtrlVal(Session().pPA, MAIN_STAT_NOK, static_cast<double>(Displays().runStatistics.nokCount));
  const std::array<std::pair<int, const std::string*>, 10> texts = {{
      {MAIN_STAT_MIN, &t.minimum},
      {MAIN_STAT_MAX, &t.maximum},
      {MAIN_STAT_MEAN, &t.mean},
      {MAIN_STAT_SD, &t.deviation},
      {MAIN_STAT_MIN_MM, &t.minimumMm},
      {MAIN_STAT_MAX_MM, &t.maximumMm},
      {MAIN_STAT_MEAN_MM, &t.meanMm},
      {MAIN_STAT_SD_MM, &t.deviationMm},
      {MAIN_STAT_CP, &t.cp},
      {MAIN_STAT_CPK, &t.cpk},
  }};
  for (const auto& [control, text] : texts) SetCtrlVal(Session().pPA, control, text->c_str());
}

void ShowStatisticsStrip(bool visible) {
  // The frame, the reset button and the row labels are in the list too, so the whole strip appears
  // and disappears as one.
  for (int control : kStripControls) SetCtrlAttribute(Session().pPA, control, ATTR_VISIBLE, visible ? 1 : 0);
}

int CC_BTNStatReset(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  // Resetting also redraws the strip through ResetRunStatistics.
  if (event == EVENT_COMMIT) ResetRunStatistics();
  return 0;
}

/*
 * A large, separate window shows the measured value and its tolerance state. One function-local
 * LargeView holds the panel handle and a sink that is registered with the station acquisition once
 * the panel has loaded. From then on, each delivered measurement reaches ShowLargeValue, which
 * writes nothing unless the panel is loaded and visible. Show hides or displays the window and
 * keeps the main panel's LARGE toggle in step with it. All three callbacks (the toggle, the CLOSE
 * button and the window's own close) end up in Show.
 */
#include "display/large_view.h"

#include "acquisition/acquisition.h"
#include "com232/measured_values.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

constexpr int kDarkGreen = 0x005A00;  // white on it: contrast 9:1
constexpr int kYellow = 0xFFE000;     // black on it: contrast 16:1

// The one large view of the program.
void ShowMeasurement(const Measurement& m);

// Every measured frame, whichever loop delivered it.
struct LargeValueFeed : MeasurementSink {
  void OnMeasurement(const Measurement& m) override { ShowMeasurement(m); }
};

struct LargeView {
  std::int32_t panel = 0;
  LargeValueFeed feed;
};
// The function-local static is built on the first call, so the handle and the sink exist before
// LoadLargeView registers the sink.
LargeView& view() {
  static LargeView v;
  return v;
}

bool Shown() {
  int visible = 0;
  // The handle is tested before the query. A failed attribute query counts as hidden, just like an
  // unloaded panel.
  return view().panel > 0 && GetPanelAttribute(view().panel, ATTR_VISIBLE, &visible) == 0 && visible;
}

void Show(bool on) {
  if (view().panel <= 0) return;
  if (on) {
    DisplayPanel(view().panel);
    // Frames that arrived while the window was hidden were dropped, so the window is painted at
    // once from the sensor's current value instead of waiting for the next frame.
    ShowLargeValue(CurrentToleranceBand(), Sensor().Mvalue);
  } else {
    HidePanel(view().panel);
  }
  // The toggle is set on hiding too, so closing the window by its button or frame also releases
  // the main panel's toggle.
  SetCtrlVal(Session().pPA, MAIN_TOGG_LARGE, on ? 1 : 0);
}

void ShowMeasurement(const Measurement& m) { ShowLargeValue(CurrentToleranceBand(), m.values.Mvalue); }

}  // namespace

bool LoadLargeView(const char* panelFile) {
  view().panel = LoadPanel(0, panelFile, PANEL_LARGE);
  if (view().panel > 0) StationAcquisition().AddSink(view().feed);
  return view().panel > 0;
}

void DiscardLargeView() {
  StationAcquisition().RemoveSink(view().feed);
  if (view().panel > 0) DiscardPanel(view().panel);
  view().panel = 0;
}

int LargeViewPanel() { return view().panel; }

// Both limits count as inside the band. With lower 100 and upper 200, the value 201 gives "NOK -
// ABOVE", 200 gives "OK", and 99 gives "NOK - BELOW".
LargeState LargeStateOf(const ToleranceBand& band, std::uint16_t value) {
  if (value > band.upperLimit) return {"NOK - ABOVE", VAL_BLACK, kYellow};
  if (value < band.lowerLimit) return {"NOK - BELOW", VAL_BLACK, kYellow};
  return {"OK", VAL_WHITE, kDarkGreen};
}

void ShowLargeValue(const ToleranceBand& band, std::uint16_t value) {
  if (!Shown()) return;
  const int panel = view().panel;
  const LargeState s = LargeStateOf(band, value);
  SetCtrlVal(panel, LARGE_VALUE, value);
  SetCtrlVal(panel, LARGE_STATE, s.text);
  SetCtrlAttribute(panel, LARGE_STATE, ATTR_TEXT_COLOR, s.textColor);
  SetCtrlAttribute(panel, LARGE_STATE, ATTR_TEXT_BGCOLOR, s.background);
}

int CC_TOGGBTN_Large(int, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  // The toggle's new state is read from the main panel, and that state decides whether the window
  // opens or closes.
  GetCtrlVal(Session().pPA, control, &on);
  Show(on != 0);
  return 0;
}

int CC_BTNLargeClose(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) Show(false);
  return 0;
}

int CC_PANEL_Large(int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) Show(false);
  return 0;
}

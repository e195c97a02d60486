// E-BEG and E-END.  A value outside pixB..pixE is clamped and stored in the
// record at once; a value inside is taken with the other panel values
// before the next send, and the bar graph shows it until the next frame.
#include "display/eval_window.h"

#include <cstdint>

#include "com232/hardware.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

constexpr int kBeginCursor = 2;
constexpr int kEndCursor = 3;

std::uint16_t ReadField(int control) {
  std::uint16_t v = 0;
  GetCtrlVal(Session().pPA, control, &v);
  return v;
}

void ShowEdge(int control, int cursor, std::uint16_t v) {
  SetCtrlVal(Session().pPA, control, v);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, cursor, v, 1.0);
}

}  // namespace

int CC_NEDITEdgeLeft(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  std::uint16_t v = ReadField(MAIN_EBEG);
  if (v < Sensor().pixB) {
    v = Sensor().pixB;
    Sensor().parameter.Eval_Begin = v;
  }
  if (v > Sensor().pixE) {
    v = static_cast<std::uint16_t>(Sensor().pixE - 1);
    Sensor().parameter.Eval_Begin = v;
  }
  ShowEdge(MAIN_EBEG, kBeginCursor, v);
  return 0;
}

int CC_NEDITEdgeRight(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  std::uint16_t v = ReadField(MAIN_EEND);
  if (v > Sensor().pixE) {
    v = Sensor().pixE;
    Sensor().parameter.Eval_End = v;
  }
  if (v < Sensor().pixB) {
    v = static_cast<std::uint16_t>(Sensor().pixB + 1);
    Sensor().parameter.Eval_End = v;
  }
  ShowEdge(MAIN_EEND, kEndCursor, v);
  return 0;
}

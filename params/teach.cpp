// TEACH, the typed set point and the two tolerance fields.
#include "params/teach.h"

#include <cstdint>

#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/displays.h"
#include "display/loop_slots.h"
#include "params/param_audit.h"
#include "params/parameter_panels.h"
#include "params/transfer.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/transfer_target.h"
#include "shell/waiting.h"

namespace {

constexpr double kSetPause = 0.1;
constexpr int kTeachCursor = 1;
// Firmware up to 3.02 has one tolerance for both limits.
constexpr std::uint16_t kLastSingleToleranceFirmware = 302;

std::int32_t ReadField(int panel, int control) {
  std::int32_t v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}

// Waits for the teach reply; true when a command reply came in time.
bool WaitTeachReply() { return AwaitReply(Timer(), {.lookFirst = true}) == ReplyOutcome::Reply; }

void PlaceTeachCursor() {
  std::int32_t x = Sensor().parameter.Teach_Value;
  if (x == 0) x = 1;
  if (x > Sensor().ccdvirtpixel) x = Sensor().ccdvirtpixel;
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, kTeachCursor, x, 0.75);
}

// A tolerance can never be negative, whatever set point the sensor reports.
std::int32_t NotNegative(std::int32_t v) { return v < 0 ? 0 : v; }

}  // namespace

int CC_ButtonTeach(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  // In RUN the request on its way is answered first, so its reply is not
  // taken for the teach reply.
  RunBetweenExchanges(LoopSlot::Teach, TeachSetPoint);
  return 0;
}

void TeachSetPoint() {
  Sensor().parameter.cmd = 6;
  FlushLine();
  GetPanelValues();
  CopyVarsToPP(0);
  SendCommand(6, 0, Sensor().pp.data(), false);
  ProcessSystemEvents();
  Show(Outcome::Teaching);
  const bool taught = WaitTeachReply();
  if (taught) {
    PushGET(RAM, 0);
    Delay(kSetPause);
    PushGET(RAM, 1);
  } else {
    Show(Outcome::LineTimeout);
    Session().stop_flag = 1;
    if (ConnectionLost()) ReportConnectionLost();
  }
  PlaceTeachCursor();
  AuditTeach(taught);
}

int CC_NEDITTeach(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  std::int32_t v = ReadField(Session().pPara2, PARA2_TEACHVALUE);
  if (v > Sensor().ccdvirtpixel) v = Sensor().ccdvirtpixel - 1;
  if (v < 1) v = 1;
  SetCtrlVal(Session().pPara2, PARA2_TEACHVALUE, v);
  RefreshBandLines(static_cast<std::uint16_t>(v), true);
  return 0;
}

int CC_NEDITToleranceUP(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_VAL_CHANGED) return 0;
  std::int32_t v = ReadField(Session().pPara1, PARA1_TOL_HIGH);
  const std::int32_t teach = Sensor().parameter.Teach_Value;
  if (teach + v > Sensor().ccdvirtpixel) v = NotNegative(Sensor().ccdvirtpixel - teach - 1);
  SetCtrlVal(Session().pPara1, PARA1_TOL_HIGH, v);
  SetCtrlVal(Session().pPA, MAIN_TOL_UP, ToleranceMillimetres(v));
  return 0;
}

int CC_NEDITTolerance(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_VAL_CHANGED) return 0;
  std::int32_t v = ReadField(Session().pPara1, PARA1_TOL_LOW);
  const std::int32_t teach = Sensor().parameter.Teach_Value;
  if (v > teach) v = NotNegative(teach - 1);
  SetCtrlVal(Session().pPara1, PARA1_TOL_LOW, v);
  SetCtrlVal(Session().pPA, MAIN_TOL_LO, ToleranceMillimetres(v));
  // With one tolerance for both limits both displays show it.
  if (Sensor().softversion <= kLastSingleToleranceFirmware)
    SetCtrlVal(Session().pPA, MAIN_TOL_UP, ToleranceMillimetres(v));
  return 0;
}

// SAVE V-THD and command 13.
#include "display/threshold_save.h"

#include "audit/sensor_writes.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/threshold.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

// The pause, in seconds, between the save's reply and reading the stored curve back.
constexpr double kReadBackPause = 0.1;

}  // namespace

// cmd and arg are recorded in the parameter record before sending, and pp is cleared so that only
// P0 carries the target and every other slot goes out as zero.
std::int32_t ActivateAutoThdSave(std::uint16_t percent, std::uint16_t target) {
  Sensor().parameter.cmd = 13;
  Sensor().parameter.arg = percent;
  Sensor().pp.fill(0);
  Sensor().pp[0] = target;
  SendCommand(13, percent, Sensor().pp.data());
  Show(Outcome::ResetWaiting);
  const double t0 = Timer();
  // Only a Reply outcome counts as answered; every other outcome of the wait is reported as a
  // timeout.
  const bool answered = AwaitReply(t0, {.lineLostEnds = false}) == ReplyOutcome::Reply;
  if (answered) GetRxBuf36();
  // The same text whatever the target.
  Report(answered ? Outcome::ThresholdSaved : Outcome::ReplyTimeout);
  return 0;
}

// Nothing changes if the operator declines the popup. Otherwise the candidate becomes thdArrayEE
// at once, and Video_Thd_Auto takes the slider value before command 13 is sent. The save is
// audited whether or not it was answered.
int CC_CBTNSaveThreshold(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  ShowVideoGraph();
  if (!ConfirmPopup("ATTENTION!", "Laser-Light measureing section must be uncovered!")) return 0;
  Sensor().thdArrayEE = Displays().thdArrayDYN;
  std::uint16_t percent = 0, target = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHD, &percent);
  GetCtrlVal(Session().pPara2, PARA2_TARGET, &target);
  Sensor().parameter.Video_Thd_Auto = percent;
  ActivateAutoThdSave(percent, target);
  AuditThresholdSave(percent, target);
  ProcessSystemEvents();
  Delay(kReadBackPause);
  // The read-back uses the same TARGET switch value that went out as P0, so it reads the curve
  // just stored.
  GetEEThreshold();
  return 0;
}

// Days, hours, minutes and seconds of a recording.
#include "recorder/rec_time.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

// Splits off whole days, then hours, then minutes, by integer division: 90061 s leaves 3661 after
// 1 day and 61 after 1 hour, shown as 1 day, 1 h, 1 min, 1 s.
void CalcRecTime(std::int32_t seconds) {
  const std::int32_t days = seconds / 86400;
  std::int32_t rest = seconds % 86400;
  const std::int32_t hours = rest / 3600;
  rest %= 3600;
  SetCtrlVal(Session().pRec, REC_DAYS, days);
  SetCtrlVal(Session().pRec, REC_HOURS, hours);
  SetCtrlVal(Session().pRec, REC_MINUTES, rest / 60);
  SetCtrlVal(Session().pRec, REC_SECONDS, rest % 60);
}

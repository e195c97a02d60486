// The command-12 exchange and the sensor's calibration on the panel.
#include "calib/calibration_command.h"

#include "com232/frames.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "params/sync_marks.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

struct ExchangeOutcomes {
  Outcome waiting;
  Outcome done;
};

ExchangeOutcomes OutcomesOf(std::uint16_t argument) {
  switch (argument) {
    case kCalibStart: return {Outcome::CalibrationStarting, Outcome::CalibrationActivated};
    case kCalibSet: return {Outcome::CalibrationSaving, Outcome::CalibrationSaved};
    default: return {Outcome::ResetWaiting, Outcome::CalibrationStopped};
  }
}

std::uint32_t JoinWords(std::uint16_t low, std::uint16_t high) {
  return (static_cast<std::uint32_t>(high) << 16) | low;
}

constexpr std::uint16_t kCalibCommand = 12;

// Only the reply to command 12 ends the wait: not the data frames of a loop
// still running, and not the late reply to an earlier command, whose words
// must not become the sensor's calibration.  A reply seen in the first pass
// counts.
bool AwaitCommandReply() {
  return AwaitReply(Timer(), {.replyType = kCalibCommand, .lineLostEnds = false}) == ReplyOutcome::Reply;
}

}  // namespace

void ShowSensorCalibration(std::uint32_t slopeWord, std::uint32_t offsetWord) {
  SetCtrlVal(Session().pCalib, CALIB_SLOPE, static_cast<float>(static_cast<double>(slopeWord) / 1024.0));
  // Exact: an offset word near 2^32 (a wrapped negative offset) has more
  // digits than single precision keeps.
  SetCtrlVal(Session().pCalib, CALIB_OFFSET, static_cast<double>(offsetWord) - static_cast<double>(YOFFSET));
}

std::int32_t PushCALIB(std::uint16_t argument) {
  const ExchangeOutcomes outcomes = OutcomesOf(argument);
  if (argument == kCalibSet) Sensor().parameter.cmd = kCalibCommand;
  Sensor().parameter.arg = argument;
  SendCommand(kCalibCommand, argument, Sensor().pp.data());
  Show(outcomes.waiting);
  if (!AwaitCommandReply()) {
    Report(Outcome::ReplyTimeout);
    return 0;
  }
  // The receive callback has decoded the reply into pp.
  Sensor().parameter.um_Slope = JoinWords(Sensor().pp[0], Sensor().pp[1]);
  Sensor().parameter.um_Offset = JoinWords(Sensor().pp[2], Sensor().pp[3]);
  Report(outcomes.done);
  ShowSensorCalibration(Sensor().parameter.um_Slope, Sensor().parameter.um_Offset);
  NoteSensorCalibration();
  return 1;
}

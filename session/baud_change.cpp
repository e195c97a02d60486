// The CHANGE BAUD RATE button.
#include "session/baud_change.h"

#include <cstdint>

#include "audit/sensor_writes.h"
#include "com232/frames.h"
#include "com232/handshake.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/open_line.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

constexpr std::uint16_t kChangeBaudCommand = 190;

// Waits for a command reply (data frames do not end the wait); true when it
// came within TIMEOUT.
bool AwaitCommandReply() { return AwaitReply(Timer(), {.lineLostEnds = false}) == ReplyOutcome::Reply; }

void SendChangeCommand(std::uint16_t code) {
  Sensor().parameter.cmd = kChangeBaudCommand;
  Sensor().parameter.arg = code;
  Sensor().pp.fill(0);
  SendCommand(kChangeBaudCommand, code, Sensor().pp.data());
}

// The sensor answered at the old rate and switches now: follow it.
void ReopenAtNewRate() {
  Note(Outcome::BaudChangeOk);
  FlushLine();
  CloseLine();
  std::int32_t result = OpenLine(Sensor().rs232port, Sensor().rs232baudrate);
  if (result < 0)
    Note(Outcome::ComError, ComErrorText(result));
  else
    SetCtrlAttribute(Session().pConn, CONN_TRY, ATTR_DIMMED, 0);
}

void ChangeBaudRate() {
  // The line in force: with no answer it stays, and so do the names of it.
  const std::uint16_t portInForce = Sensor().rs232port;
  const std::uint16_t codeInForce = Sensor().rs232baudrate;
  GetCtrlVal(Session().pConn, CONN_BAUD, &Sensor().rs232baudrate);
  GetCtrlVal(Session().pConn, CONN_COMPORT, &Sensor().rs232port);
  SendChangeCommand(Sensor().rs232baudrate);
  Show(Outcome::BaudChanging);
  if (AwaitCommandReply()) {
    ReopenAtNewRate();
  } else {
    Note(Outcome::BaudChangeTimeout);
    // The port still runs at the old rate: the variables and the ring say
    // so, and a later close does not store a rate the sensor never took.
    Sensor().rs232port = portInForce;
    Sensor().rs232baudrate = codeInForce;
    SetCtrlVal(Session().pConn, CONN_BAUD, codeInForce);
  }
  ShowStatusBoth();
  AuditBaudChange(codeInForce);
}

}  // namespace

int CC_CBTNChangeBaudRate(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) {
    Session().stop_flag = 1;
    WriteDummyFrame(Sensor().rs232port);  // quiets a streaming sensor
  }
  if (event == EVENT_COMMIT) ChangeBaudRate();
  return 0;
}

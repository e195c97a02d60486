// The CHANGE BAUD RATE button.
#include "session/baud_change.h"

#include <cstdint>

#include "audit/sensor_writes.h"
#include "com232/frames.h"
#include "com232/handshake.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/open_line.h"
#include "shell/loop_flags.h"
#include "shell/panel_handles.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

constexpr std::uint16_t kChangeBaudCommand = 190;

// Waits for a command reply (data frames do not end the wait); true when it
// came within TIMEOUT.
bool AwaitCommandReply() { return AwaitReply(Timer(), {.lineLostEnds = false}) == ReplyOutcome::Reply; }

void SendChangeCommand(std::uint16_t code) {
  parameter.cmd = kChangeBaudCommand;
  parameter.arg = code;
  pp.fill(0);
  SendCommand(kChangeBaudCommand, code, pp.data());
}

// The sensor answered at the old rate and switches now: follow it.
void ReopenAtNewRate() {
  SetStatus("Baudrate-change OK!");
  FlushLine();
  CloseLine();
  std::int32_t result = OpenLine(rs232port, rs232baudrate);
  if (result < 0)
    SetStatus(ComErrorText(result));
  else
    SetCtrlAttribute(pConn, CONN_TRY, ATTR_DIMMED, 0);
}

void ChangeBaudRate() {
  // The line in force: with no answer it stays, and so do the names of it.
  const std::uint16_t portInForce = rs232port;
  const std::uint16_t codeInForce = rs232baudrate;
  GetCtrlVal(pConn, CONN_BAUD, &rs232baudrate);
  GetCtrlVal(pConn, CONN_COMPORT, &rs232port);
  SendChangeCommand(rs232baudrate);
  ShowStatusTextBoth("Try to change baudrate...");
  if (AwaitCommandReply()) {
    ReopenAtNewRate();
  } else {
    SetStatus("Timeout: changing RS-232-baudrate...");
    // The port still runs at the old rate: the variables and the ring say
    // so, and a later close does not store a rate the sensor never took.
    rs232port = portInForce;
    rs232baudrate = codeInForce;
    SetCtrlVal(pConn, CONN_BAUD, codeInForce);
  }
  ShowStatusBoth();
  AuditBaudChange(codeInForce);
}

}  // namespace

int CC_CBTNChangeBaudRate(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) {
    stop_flag = 1;
    WriteDummyFrame(rs232port);  // quiets a streaming sensor
  }
  if (event == EVENT_COMMIT) ChangeBaudRate();
  return 0;
}

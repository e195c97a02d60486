// The exchanges of the link set-up.
#include "com232/handshake.h"

#include <algorithm>
#include <string>

#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "shell/loop_flags.h"
#include "shell/status.h"
#include "shell/status_texts.h"
#include "shell/waiting.h"

namespace {

// The identification text up to the first zero byte, at most 72 bytes, with
// control characters replaced so that nothing odd reaches the screen.
std::string VersionTextFromReadBuf(int bytesRead) {
  std::string text;
  auto limit = std::min<std::size_t>(kVersionTextLength, static_cast<std::size_t>(std::max(0, bytesRead)));
  for (std::size_t i = 0; i < limit; ++i) {
    auto c = static_cast<unsigned char>(szReadBuf[i]);
    if (c == 0) break;
    text.push_back((c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c));
  }
  return text;
}

void SendFrame(std::int32_t port) { ComWrt(port, szWriteBuf.data(), static_cast<int>(kFrameSize)); }


void ReadRawFields() {
  ccdtype = ReadBufWord(4);
  ccdmaxpixel = ReadBufWord(6);
  ccdresolution = ReadBufWord(8);
  pcbtype = ReadBufWord(10);
  ccdvirtpixel = ReadBufWord(12);
  ccdsubpixel = ReadBufWord(14);
  ccdpixB = ReadBufWord(16);
  ccdpixE = ReadBufWord(18);
  softversion = ReadBufWord(20);
  hwtype = ReadBufWord(22);
  adcmax = ReadBufWord(24);
}

}  // namespace

std::int32_t WriteDummyFrame(std::int32_t port) {
  parameter.cmd = 0;
  parameter.arg = 0;
  szWriteBuf.fill(0);
  pp.fill(0);
  FillTxBuf(0, 0, pp.data());
  FlushOutQ(port);
  FlushInQ(port);
  int written = ComWrt(port, szWriteBuf.data(), static_cast<int>(kFrameSize));
  ProcessSystemEvents();
  std::int32_t result = written == static_cast<int>(kFrameSize) ? 1 : 0;
  SetStatus(result ? "Writing RS-232 dummy frame ok!" : "Error transmit dummy frame!");
  ShowStatus();
  return result;
}

std::int32_t CheckComLine(std::int32_t port) {
  parameter.cmd = 5;
  parameter.arg = 0;
  CopyVarsToPP(0);
  FillTxBuf(5, 0, pp.data());
  FlushOutQ(port);
  FlushInQ(port);
  SendFrame(port);
  rx_flag = 0;
  std::int32_t result = 0;
  if (AwaitReply(Timer(), {.flag = 0}) != ReplyOutcome::Reply) {
    SetStatus(status_text::kReplyTimeout);
    result = -1;
  }
  if (rx_flag == 1) {
    pp[0] = ReadBufWord(0);
    pp[1] = ReadBufWord(2);
    bool synced = pp[0] == 0x00AA || pp[1] == 0x00AA;
    SetStatus(synced ? "Echo Check - Line Ok!" : "read error - not sync byte 0xAA!");
    result = synced ? 1 : 0;
  } else if (rx_flag == 8 || rx_flag == 18) {
    result = 0;
  }
  ShowStatusBoth();
  return result;
}

std::int32_t GetVERSIONInfo() {
  SuspendRxCallback(rs232port);
  FlushInQ(rs232port);
  FlushOutQ(rs232port);
  parameter.cmd = 7;
  parameter.arg = 0;
  FillTxBuf(7, 0, pp.data());
  SendFrame(rs232port);
  SetInQWakeCount(rs232port, static_cast<int>(kVersionTextLength));  // no wake-up per byte
  ShowStatusTextBoth("Waiting for firmware info ...");
  double t0 = Timer();
  for (;;) {
    ProcessEventsWithin(t0, TIMEOUT);
    if (TimedOut(t0) || GetInQLen(rs232port) >= static_cast<int>(kVersionTextLength) ||
        ConnectionLost())
      break;
  }
  int queued = std::min(GetInQLen(rs232port), static_cast<int>(kBufSize));
  int bytesRead = ComRd(rs232port, szReadBuf.data(), queued);
  szVersion = VersionTextFromReadBuf(bytesRead);
  SetStatus(szVersion);
  InstallRxCallback(rs232port);
  FlushInQ(rs232port);
  FlushOutQ(rs232port);
  rx_flag = 0;
  return bytesRead;
}

std::int32_t ReadHardwareReply() {
  parameter.cmd = 10;
  parameter.arg = 0;
  FillTxBuf(10, 0, pp.data());
  FlushOutQ(rs232port);
  FlushInQ(rs232port);
  rx_flag = 0;
  ComWrt(rs232port, szWriteBuf.data(), static_cast<int>(kFrameSize));
  if (AwaitReply(Timer(), {.flag = 0, .lineLostEnds = false}) != ReplyOutcome::Reply) {
    SetStatus(status_text::kReplyTimeout);
    return 0;
  }
  if (rx_flag != 1) return 0;
  ReadRawFields();
  return ReadBufWord(2) == 10 ? 1 : 0;
}

// The exchanges of the link set-up.
#include "com232/handshake.h"

#include <algorithm>
#include <string>

#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

// The identification text up to the first zero byte, at most 72 bytes, with
// control characters replaced so that nothing odd reaches the screen.
std::string VersionTextFromReadBuf(int bytesRead) {
  std::string text;
  // A negative read count clamps to 0 and yields empty text. A count of 100 still scans only the
  // first 72 bytes.
  auto limit = std::min<std::size_t>(kVersionTextLength, static_cast<std::size_t>(std::max(0, bytesRead)));
  for (std::size_t i = 0; i < limit; ++i) {
    auto c = static_cast<unsigned char>(Sensor().szReadBuf[i]);
    if (c == 0) break;
    // Bytes below 0x20 and 0x7F become '?'.
    text.push_back((c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c));
  }
  return text;
}

// The written count is ignored here, unlike in WriteDummyFrame.
void SendFrame(std::int32_t port) { ComWrt(port, Sensor().szWriteBuf.data(), static_cast<int>(kFrameSize)); }


// Eleven consecutive big-endian words are read straight from szReadBuf at bytes 4 to 24, not from
// pp. A later frame overwrites szReadBuf, so this must run right after the reply arrives.
void ReadRawFields() {
  Sensor().ccdtype = ReadBufWord(4);
  Sensor().ccdmaxpixel = ReadBufWord(6);
  Sensor().ccdresolution = ReadBufWord(8);
  Sensor().pcbtype = ReadBufWord(10);
  Sensor().ccdvirtpixel = ReadBufWord(12);
  Sensor().ccdsubpixel = ReadBufWord(14);
  Sensor().ccdpixB = ReadBufWord(16);
  Sensor().ccdpixE = ReadBufWord(18);
  Sensor().softversion = ReadBufWord(20);
  Sensor().hwtype = ReadBufWord(22);
  Sensor().adcmax = ReadBufWord(24);
}

}  // namespace

// Zeroing pp first makes the frame command 0, argument 0 and fifteen zero words. One
// ProcessSystemEvents pass lets a pending callback run, but no reply is awaited. The result only
// says whether all 36 bytes were taken.
std::int32_t WriteDummyFrame(std::int32_t port) {
  Sensor().parameter.cmd = 0;
  Sensor().parameter.arg = 0;
  Sensor().szWriteBuf.fill(0);
  Sensor().pp.fill(0);
  FillTxBuf(0, 0, Sensor().pp.data());
  FlushOutQ(port);
  FlushInQ(port);
  int written = ComWrt(port, Sensor().szWriteBuf.data(), static_cast<int>(kFrameSize));
  ProcessSystemEvents();
  std::int32_t result = written == static_cast<int>(kFrameSize) ? 1 : 0;
  Report(result ? Outcome::DummyFrameWritten : Outcome::DummyFrameFailed);
  return result;
}

std::int32_t CheckComLine(std::int32_t port) {
  Sensor().parameter.cmd = 5;
  Sensor().parameter.arg = 0;
  CopyVarsToPP(0);
  FillTxBuf(5, 0, Sensor().pp.data());
  FlushOutQ(port);
  FlushInQ(port);
  SendFrame(port);
  // Clearing rx_flag after the write is harmless: the callback runs only inside event processing,
  // which has not happened yet.
  Session().rx_flag = 0;
  std::int32_t result = 0;
  if (AwaitReply(Timer(), {.flag = 0}) != ReplyOutcome::Reply) {
    Note(Outcome::ReplyTimeout);
    result = -1;
  }
  // After a time-out rx_flag is still 0, so the result stays -1.
  if (Session().rx_flag == 1) {
    Sensor().pp[0] = ReadBufWord(0);
    Sensor().pp[1] = ReadBufWord(2);
    // The check passes when 0x00AA is either the first or the second word, for example when the
    // frame arrived two bytes late.
    bool synced = Sensor().pp[0] == 0x00AA || Sensor().pp[1] == 0x00AA;
    Note(synced ? Outcome::EchoOk : Outcome::EchoNotSynced);
    result = synced ? 1 : 0;
  } else if (Session().rx_flag == 8 || Session().rx_flag == 18) {
    result = 0;
  }
  ShowStatusBoth();
  return result;
}

std::int32_t GetVERSIONInfo() {
  // The reply to command 7 is 72 bytes of text, not a frame. Without the callback, the text stays
  // queued for the raw read below.
  SuspendRxCallback(Sensor().rs232port);
  FlushInQ(Sensor().rs232port);
  FlushOutQ(Sensor().rs232port);
  Sensor().parameter.cmd = 7;
  Sensor().parameter.arg = 0;
  FillTxBuf(7, 0, Sensor().pp.data());
  SendFrame(Sensor().rs232port);
  // The wake count is raised to 72.
  SetInQWakeCount(Sensor().rs232port, static_cast<int>(kVersionTextLength));  // no wake-up per byte
  Show(Outcome::WaitingForFirmware);
  double t0 = Timer();
  for (;;) {
    // The loop ends on a time-out, a lost line, or once 72 bytes are queued. On a time-out,
    // whatever fewer bytes arrived are still read.
    ProcessEventsWithin(t0, TIMEOUT);
    if (TimedOut(t0) || GetInQLen(Sensor().rs232port) >= static_cast<int>(kVersionTextLength) ||
        ConnectionLost())
      break;
  }
  int queued = std::min(GetInQLen(Sensor().rs232port), static_cast<int>(kBufSize));
  int bytesRead = ComRd(Sensor().rs232port, Sensor().szReadBuf.data(), queued);
  Sensor().szVersion = VersionTextFromReadBuf(bytesRead);
  Note(Outcome::SensorIdentity, Sensor().szVersion);
  // Reinstalling the callback, flushing and clearing rx_flag leave the receive path as the next
  // frame exchange expects it.
  InstallRxCallback(Sensor().rs232port);
  FlushInQ(Sensor().rs232port);
  FlushOutQ(Sensor().rs232port);
  Session().rx_flag = 0;
  return bytesRead;
}

std::int32_t ReadHardwareReply() {
  Sensor().parameter.cmd = 10;
  Sensor().parameter.arg = 0;
  FillTxBuf(10, 0, Sensor().pp.data());
  FlushOutQ(Sensor().rs232port);
  FlushInQ(Sensor().rs232port);
  Session().rx_flag = 0;
  ComWrt(Sensor().rs232port, Sensor().szWriteBuf.data(), static_cast<int>(kFrameSize));
  // With lineLostEnds false, a lost line does not cut the wait short; it runs to its time-out.
  if (AwaitReply(Timer(), {.flag = 0, .lineLostEnds = false}) != ReplyOutcome::Reply) {
    Note(Outcome::ReplyTimeout);
    return 0;
  }
  if (Session().rx_flag != 1) return 0;
  // The raw fields are stored even when the type check below fails.
  ReadRawFields();
  // Offset 2 is the reply type, so only a reply to command 10 gives 1.
  return ReadBufWord(2) == 10 ? 1 : 0;
}

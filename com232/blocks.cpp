// Block reads and the single measured-value request.
#include "com232/blocks.h"
#include "com232/line.h"

#include <algorithm>

#include "com232/frames.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"


namespace {

// One block is 64 words of two bytes each.
constexpr int kBlockBytes = 128;

// Chooses the message shown while a block is awaited; any start other than the four block starts
// shows the generic one.
Outcome WaitingFor(std::uint16_t start) {
  switch (start) {
    case 0: return Outcome::WaitingForBlock0;
    case 64: return Outcome::WaitingForBlock1;
    case 128: return Outcome::WaitingForBlock2;
    case 192: return Outcome::WaitingForBlock3;
    default: return Outcome::WaitingForBlockX;
  }
}

void StoreBlock(std::uint16_t start, std::uint16_t source) {
  // Word i of the block comes from read-buffer bytes 2i and 2i+1; indices past the destination's
  // size are dropped, so a shorter array keeps only what fits.
  auto& dest = source == 0 ? Sensor().adcbuf : Sensor().thdArrayEE;
  for (std::size_t i = 0; i < 64; ++i) {
    std::size_t index = start + i;
    if (index < dest.size()) dest[index] = ReadBufWord(2 * i);
  }
}

}  // namespace

std::int32_t ReadData64(std::uint16_t start, std::uint16_t source) {
  Sensor().parameter.cmd = 9;
  // Both queues are emptied before the request, so only bytes that come after it count toward the
  // 128 awaited.
  FlushOutQ(Sensor().rs232port);
  FlushInQ(Sensor().rs232port);
  std::array<std::uint16_t, 15> payload{};
  payload[0] = source;
  FillTxBuf(9, start, payload.data());
  // The request's sync word comes from the record.
  Sensor().szWriteBuf[0] = static_cast<char>(Sensor().parameter.sync >> 8);
  Sensor().szWriteBuf[1] = static_cast<char>(Sensor().parameter.sync & 0xFF);
  ComWrt(Sensor().rs232port, Sensor().szWriteBuf.data(), static_cast<int>(kFrameSize));
  // The wake count is set to one whole block.
  SetInQWakeCount(Sensor().rs232port, kBlockBytes);  // no wake-up per byte of the block
  Show(WaitingFor(start));
  double t0 = Timer();
  for (;;) {
    // Events keep being processed while waiting; the loop ends on time-out, a full block in the
    // queue, or a lost connection.
    ProcessEventsWithin(t0, TIMEOUT);
    if (TimedOut(t0) || GetInQLen(Sensor().rs232port) >= kBlockBytes || ConnectionLost()) break;
  }
  // Whatever arrived is read; only exactly one block is stored.
  int queued = std::min(GetInQLen(Sensor().rs232port), static_cast<int>(kBufSize));
  int got = ComRd(Sensor().rs232port, Sensor().szReadBuf.data(), queued);
  // Only exactly 128 bytes are stored; more shows BlockTooLong, fewer (a time-out or lost
  // connection) shows BlockTimeout.
  if (got == kBlockBytes) {
    StoreBlock(start, source);
    Show(Outcome::BlockReceived);
    return 1;
  }
  Show(got > kBlockBytes ? Outcome::BlockTooLong : Outcome::BlockTimeout);
  return 0;
}

std::int32_t ReadData64Blocks(std::uint16_t source) {
  // The receive callback stays suspended across all four reads and is reinstalled after the loop
  // whether or not a block failed.
  SuspendRxCallback(Sensor().rs232port);
  FlushInQ(Sensor().rs232port);
  FlushOutQ(Sensor().rs232port);
  std::int32_t ok = 1;
  // The four starts fill words 0 to 255 of the destination; ok holds the last block's result, so 0
  // means the loop stopped early.
  for (std::uint16_t start : {0, 64, 128, 192}) {
    ok = ReadData64(start, source);
    if (!ok) break;
  }
  InstallRxCallback(Sensor().rs232port);
  return ok;
}

std::int32_t PushGETRAW() {
  FlushInQ(Sensor().rs232port);
  FlushOutQ(Sensor().rs232port);
  Sensor().parameter.cmd = 8;
  Sensor().parameter.arg = 0;
  FillTxBuf(8, 0, Sensor().pp.data());
  Session().graph_flag = 0;
  Session().rx_flag = 0;
  if (ComWrt(Sensor().rs232port, Sensor().szWriteBuf.data(), static_cast<int>(kFrameSize)) ==
      static_cast<int>(kFrameSize))
    Show(Outcome::LineOk);
  // A reply of type 8 returns 8; otherwise the time-out is shown and stop_flag is set for the
  // session.
  if (AwaitReply(Timer(), {.flag = 8}) == ReplyOutcome::Reply) return 8;
  Show(Outcome::LineTimeout);
  Session().stop_flag = 1;
  return 0;
}

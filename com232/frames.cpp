// Frame building, reply decoding and the receive callback.
#include "com232/frames.h"

#include <cstring>

#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "shell/loop_flags.h"
#include "shell/status.h"
#include "shell/waiting.h"

std::array<char, kBufSize> szWriteBuf{};
std::array<char, kBufSize> szReadBuf{};
std::array<std::uint16_t, 16> pp{};
std::int32_t last_reply_kind = 0;
const double TIMEOUT = 1.5;
const std::int32_t eventMask = LWRS_RECEIVE;

namespace {

void putWord(std::size_t offset, std::uint16_t w) {
  szWriteBuf[offset] = static_cast<char>(w >> 8);
  szWriteBuf[offset + 1] = static_cast<char>(w & 0xFF);
}

}  // namespace

std::uint16_t ReadBufWord(std::size_t offset) {
  auto hi = static_cast<std::uint8_t>(szReadBuf[offset]);
  auto lo = static_cast<std::uint8_t>(szReadBuf[offset + 1]);
  return static_cast<std::uint16_t>((hi << 8) | lo);
}

void FillTxBuf(std::uint16_t command, std::uint16_t argument, const std::uint16_t* words) {
  putWord(0, 0x0055);
  putWord(2, command);
  putWord(4, argument);
  for (std::size_t i = 0; i < 15; ++i) putWord(6 + 2 * i, words[i]);
}

std::int16_t GetRxBuf36() {
  auto type = static_cast<std::int16_t>(ReadBufWord(2));
  if (type == 18 || type == 19 || type == 8) {
    for (std::size_t i = 0; i < 16; ++i) pp[i] = ReadBufWord(4 + 2 * i);
    return type == 8 ? 8 : 18;
  }
  for (std::size_t i = 0; i < 15; ++i) pp[i] = ReadBufWord(6 + 2 * i);
  return 1;
}

void RX_Receive_Function(int port, int eventBits, void* /*callbackData*/) {
  if ((eventBits & eventMask) == 0) return;
  ComRd(port, szReadBuf.data(), static_cast<int>(kFrameSize));
  rx_flag = GetRxBuf36();
  last_reply_kind = rx_flag;
  graph_flag = 1;
  FlushInQ(port);
}

void InstallRxCallback(int port) {
  InstallComCallback(port, eventMask, static_cast<int>(kFrameSize), 0x55, RX_Receive_Function,
                     nullptr);
}

void SuspendRxCallback(int port) {
  InstallComCallback(port, 0, static_cast<int>(kFrameSize), 0x55, nullptr, nullptr);
}

std::int32_t WaitRxFull() {
  rx_flag = 0;
  double t0 = Timer();
  for (;;) {
    ProcessEventsWithin(t0, TIMEOUT);
    if (Timer() - t0 > TIMEOUT || ConnectionLost()) {
      SetStatus("Timeout-RS-232...");
      rx_flag = 0;
      break;
    }
    if (rx_flag != 0) break;
  }
  return rx_flag;
}

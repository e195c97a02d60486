// Frame building, reply decoding and the receive callback.
#include "com232/frames.h"

#include <cstring>

#include "com232/codec.h"
#include "platform/rs232.h"
#include "shell/loop_flags.h"

std::array<char, kBufSize> szWriteBuf{};
std::array<char, kBufSize> szReadBuf{};
std::array<std::uint16_t, 16> pp{};
std::int32_t last_reply_kind = 0;
const double TIMEOUT = 1.5;
const std::int32_t eventMask = LWRS_RECEIVE;

std::uint16_t ReadBufWord(std::size_t offset) {
  return qx::wire::WordAt(reinterpret_cast<const std::uint8_t*>(szReadBuf.data()), offset);
}

void FillTxBuf(std::uint16_t command, std::uint16_t argument, const std::uint16_t* words) {
  qx::wire::CommandFrame frame{command, argument, {}};
  for (std::size_t i = 0; i < frame.payload.size(); ++i) frame.payload[i] = words[i];
  const qx::wire::FrameBytes bytes = qx::wire::EncodeCommandFrame(frame);
  for (std::size_t i = 0; i < bytes.size(); ++i) szWriteBuf[i] = static_cast<char>(bytes[i]);
}

std::int16_t GetRxBuf36() {
  const qx::wire::Reply reply =
      qx::wire::DecodeReply(reinterpret_cast<const std::uint8_t*>(szReadBuf.data()));
  // A command reply carries 15 words: pp[15] keeps what it held.
  const std::size_t n = reply.kind == qx::wire::ReplyKind::Command ? 15 : 16;
  for (std::size_t i = 0; i < n; ++i) pp[i] = reply.words[i];
  return static_cast<std::int16_t>(reply.kind);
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

// Frame building, reply decoding and the receive callback.
#include "com232/frames.h"

#include <cstring>

#include "com232/codec.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "shell/session_state.h"

// The receive-count event of the serial layer.
constexpr std::int32_t eventMask = LWRS_RECEIVE;

// The offset counts bytes, so word n of the frame sits at offset 2n: offset 0 is the sync word and
// offset 2 is the reply type.
std::uint16_t ReadBufWord(std::size_t offset) {
  return qx::wire::WordAt(reinterpret_cast<const std::uint8_t*>(Sensor().szReadBuf.data()), offset);
}

// Exactly 15 words are read from `words`, so the caller must pass at least 15. Only
// szWriteBuf[0..35] is overwritten.
void FillTxBuf(std::uint16_t command, std::uint16_t argument, const std::uint16_t* words) {
  qx::wire::CommandFrame frame{command, argument, {}};
  for (std::size_t i = 0; i < frame.payload.size(); ++i) frame.payload[i] = words[i];
  const qx::wire::FrameBytes bytes = qx::wire::EncodeCommandFrame(frame);
  for (std::size_t i = 0; i < bytes.size(); ++i) Sensor().szWriteBuf[i] = static_cast<char>(bytes[i]);
}

// The return value is the reply kind. RX_Receive_Function stores it in rx_flag, and the reply
// waits compare against it.
std::int16_t GetRxBuf36() {
  const qx::wire::Reply reply =
      qx::wire::DecodeReply(reinterpret_cast<const std::uint8_t*>(Sensor().szReadBuf.data()));
  // A command reply carries 15 words: pp[15] keeps what it held.
  const std::size_t n = reply.kind == qx::wire::ReplyKind::Command ? 15 : 16;
  // Copying only n words leaves pp[15] untouched after a command reply.
  for (std::size_t i = 0; i < n; ++i) Sensor().pp[i] = reply.words[i];
  return static_cast<std::int16_t>(reply.kind);
}

// One call reads one frame of kFrameSize bytes. The final FlushInQ then discards anything else
// queued, so each event yields at most one decoded frame. Setting rx_flag is what ends the loops
// in AwaitReply.
void RX_Receive_Function(int port, int eventBits, void* /*callbackData*/) {
  if ((eventBits & eventMask) == 0) return;
  ComRd(port, Sensor().szReadBuf.data(), static_cast<int>(kFrameSize));
  Session().rx_flag = GetRxBuf36();
  Sensor().last_reply_kind = Session().rx_flag;
  Session().graph_flag = 1;
  FlushInQ(port);
}

// This fires the callback once kFrameSize bytes are queued, with no callback data.
void InstallRxCallback(int port) {
  InstallComCallback(port, eventMask, static_cast<int>(kFrameSize), 0x55, RX_Receive_Function,
                     nullptr);
}

// An event mask of 0 and no callback leave the incoming bytes in the queue for the raw ComRd that
// follows.
void SuspendRxCallback(int port) {
  InstallComCallback(port, 0, static_cast<int>(kFrameSize), 0x55, nullptr, nullptr);
}

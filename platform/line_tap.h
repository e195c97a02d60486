// A tap on the line: everything that crosses a COM port, in the units the
// program handed over and took back, with its time.  The capture (capture/)
// installs one per port; rs232 calls it from the calls themselves, so each
// ComWrt is one unit sent (a request frame) and each ComRd that returned
// bytes one unit received as the receive path saw it (a frame, a block, an
// identification text).  Times are microseconds on the platform clock
// (Timer), so a capture on the virtual clock is the same on every run.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qx::com {

class LineTap {
 public:
  virtual ~LineTap() = default;
  // The port opened on `device` (what the operator knows it by) at `baud`.
  virtual void onOpen(int port, std::string_view device, long baud, std::int64_t micros) = 0;
  // Bytes the program queued for sending (what ComWrt accepted).
  virtual void onWrite(int port, const std::uint8_t* data, int count, std::int64_t micros) = 0;
  // Bytes the program took from the input queue (one ComRd).
  virtual void onRead(int port, const std::uint8_t* data, int count, std::int64_t micros) = 0;
  // Bytes that arrived but were thrown away unread (FlushInQ, or queued at close).
  virtual void onDiscard(int port, const std::uint8_t* data, int count, std::int64_t micros) = 0;
  virtual void onClose(int port, std::int64_t micros) = 0;
  // A label from a layer above (annotateLine), e.g. ("identification", text).
  virtual void onNote(int port, std::string_view kind, std::string_view text, std::int64_t micros) = 0;
};

// Installs the tap of one port (null removes it); it stays across closing
// and opening the port.
void setLineTap(int port, std::shared_ptr<LineTap> tap);
std::shared_ptr<LineTap> lineTap(int port);
// Hands a label to the tap of `port`, if there is one.
void annotateLine(int port, std::string_view kind, std::string_view text);
// Microseconds on the platform clock (Timer), the time base of every tap.
std::int64_t tapMicros();

}  // namespace qx::com

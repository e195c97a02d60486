// The one owner of the line: the only code that writes to the port, empties
// its queues and waits for a reply.  Every operation sends its command
// through here and waits with AwaitReply, so the time-out rule (a reply
// later than TIMEOUT seconds after the request is no reply; exactly TIMEOUT
// is still in time) lives in one place.
#pragma once

#include <cstdint>

// How a wait for the sensor ended.
enum class ReplyOutcome : std::uint8_t {
  Reply,     // the awaited reply is in szReadBuf / pp
  Timeout,   // more than TIMEOUT seconds passed
  LineLost,  // the line's device went away meanwhile
  Stopped,   // STOP was pressed meanwhile (only for waits that end on it)
};

// What ends a reply wait besides its time-out.
struct ReplyWait {
  // rx_flag that counts as the reply: 1 a command reply, 8 a data frame,
  // 18 a recorder frame; 0 any reply at all.
  std::int32_t flag = 1;
  // When not negative: only a command reply of this type counts; any other
  // reply is dropped and the wait goes on (a late reply to an earlier
  // command must not be taken for this one).
  std::int32_t replyType = -1;
  // A lost line ends the wait at once instead of at its time-out.
  bool lineLostEnds = true;
  // STOP (stop_flag 1) ends the wait: its dummy frame has flushed the line.
  bool stopEnds = false;
  // A reply already there before the first event pass counts.
  bool lookFirst = false;
};

// Lets events run until the reply has come or the wait ends otherwise;
// t0 is when the request went out.
ReplyOutcome AwaitReply(double t0, const ReplyWait& wait = {});
// The plain reply wait (any reply); the final rx_flag, 0 after a time-out
// ("Timeout-RS-232...").
std::int32_t WaitRxFull();
// True when more than TIMEOUT seconds have passed since t0.
bool TimedOut(double t0);

// Empties both queues: what has arrived and what still waits to go out.
void FlushLine();
// Empties only what has arrived.
void DropReceived();
// Empties only what still waits to go out.
void DropUnsent();
// Writes the 36 bytes of szWriteBuf; true when the line took all of them.
bool WriteFrameBuffer();
// Builds the command frame from `words` (15 payload words), clears the
// reply flag and writes it.  The queues are emptied first when `flush`.
bool SendCommand(std::uint16_t command, std::uint16_t argument, const std::uint16_t* words,
                 bool flush = true);
// Sets up a port just opened: the write time-out, no handshake lines, the
// receive callback, both queues empty.
void ConfigureOpenedLine(std::int32_t port);
// Back to the ordinary receive path after raw reads (VIDEO blocks, a
// recording): the receive callback again, both queues empty.
void RestoreReceivePath();

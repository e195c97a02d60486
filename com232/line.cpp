// Writing to the line and waiting for its replies.
#include "com232/line.h"

#include "com232/frames.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

// The comparison is strict, so a reply exactly TIMEOUT seconds after t0 is still in time.
bool TimedOut(double t0) { return Timer() - t0 > TIMEOUT; }

namespace {

bool Arrived(const ReplyWait& wait) {
  // With flag 0, any nonzero rx_flag counts; otherwise only an exact match counts.
  if (wait.flag == 0 ? Session().rx_flag == 0 : Session().rx_flag != wait.flag) return false;
  if (wait.replyType >= 0 && ReadBufWord(2) != wait.replyType) {
    // Resetting rx_flag lets the next frame set it again, so the wait goes on for the reply of the
    // wanted type.
    Session().rx_flag = 0;
    return false;
  }
  return true;
}

}  // namespace

ReplyOutcome AwaitReply(double t0, const ReplyWait& wait) {
  // Without lookFirst, a reply that was already there counts only once an event pass has run.
  if (wait.lookFirst && Arrived(wait)) return ReplyOutcome::Reply;
  for (;;) {
    ProcessEventsWithin(t0, TIMEOUT);
    // Arrival is checked before STOP, a lost line or the time-out, so a reply that came during the
    // last event pass wins over all three.
    if (Arrived(wait)) return ReplyOutcome::Reply;
    if (wait.stopEnds && Session().stop_flag == 1) return ReplyOutcome::Stopped;
    if (wait.lineLostEnds && ConnectionLost()) return ReplyOutcome::LineLost;
    if (TimedOut(t0)) return ReplyOutcome::Timeout;
  }
}

void FlushLine() {
  FlushInQ(Sensor().rs232port);
  FlushOutQ(Sensor().rs232port);
}

void DropReceived() { FlushInQ(Sensor().rs232port); }

void DropUnsent() { FlushOutQ(Sensor().rs232port); }

bool WriteFrameBuffer() {
  return ComWrt(Sensor().rs232port, Sensor().szWriteBuf.data(), static_cast<int>(kFrameSize)) ==
         static_cast<int>(kFrameSize);
}

bool SendCommand(std::uint16_t command, std::uint16_t argument, const std::uint16_t* words,
                 bool flush) {
  // Flushing before the write drops stale bytes, so a leftover reply cannot be decoded as the
  // answer.
  if (flush) FlushLine();
  FillTxBuf(command, argument, words);
  // rx_flag is cleared before the write, so only a frame decoded by a callback after this send can
  // end the wait.
  Session().rx_flag = 0;
  return WriteFrameBuffer();
}

void ConfigureOpenedLine(std::int32_t port) {
  SetComTime(port, TIMEOUT);
  // The queues are emptied both before and after installing the callback, so bytes from before
  // set-up are never decoded as a frame.
  FlushInQ(port);
  FlushOutQ(port);
  SetCTSMode(port, 0);
  InstallRxCallback(port);
  FlushInQ(port);
  FlushOutQ(port);
}

void RestoreReceivePath() {
  InstallRxCallback(Sensor().rs232port);
  FlushOutQ(Sensor().rs232port);
  FlushInQ(Sensor().rs232port);
}

std::int32_t WaitRxFull() {
  Session().rx_flag = 0;
  if (AwaitReply(Timer(), {.flag = 0}) != ReplyOutcome::Reply) {
    Note(Outcome::ReplyTimeout);
    // On a time-out, 0 is returned whatever rx_flag held.
    Session().rx_flag = 0;
  }
  return Session().rx_flag;
}

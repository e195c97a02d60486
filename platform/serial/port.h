// One open COM port: its backend, its 4096-byte input and output queues, its
// time-out and its receive-count callback.  The port table and the event
// source that drives the queues live in rs232.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "platform/serial/byte_queue.h"

namespace qx::com {

class Port {
 public:
  static constexpr std::size_t kQueueSize = 4096;

  struct Receiver {
    ComCallbackPtr callback = nullptr;  // null: no callback installed
    void* data = nullptr;
    int notifyCount = 0;
    int eventChar = 0;  // kept; only the receive-count event is supported
  };

  // byteSeconds: how long one byte takes on the line (start, data, parity
  // and stop bits at the baud rate); 0 when unknown.
  explicit Port(std::unique_ptr<Backend> backend, double byteSeconds = 0.0);
  ~Port();  // closes the backend
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Sends what the output queue holds and, with `lookAtLine`, queues what
  // has arrived (bytes that do not fit the input queue are dropped).  True
  // if anything was sent, or bytes arrived and the queue now holds what the
  // reader awaits (the receive callback's count, else the wake count).
  bool transfer(bool lookAtLine = true);

  // Queues bytes for sending and sends what the line takes at once;
  // returns how many were accepted, or the line's error code (the output
  // queue is then dropped).
  int write(const char* data, int count);
  // Takes up to count bytes from the input queue; never waits.  With the
  // queue empty, the error the line reported in the last pass, if any.
  int read(char* out, int count);
  int inLength() const { return static_cast<int>(in_.size()); }
  // The queue length the reader waits for.
  int awaitedCount() const;
  int outLength() const { return static_cast<int>(out_.size()); }
  // Empties the input queue and discards what the line has already received;
  // with `discarded`, what was thrown away is appended to it.
  void flushIn(std::vector<std::uint8_t>* discarded = nullptr);
  // Appends what the input queue holds to `out` (nothing is taken).
  void copyQueued(std::vector<std::uint8_t>* out) const;
  void flushOut() { out_.clear(); }

  void setTimeout(double seconds) { timeout_ = seconds; }
  double timeout() const { return timeout_; }
  const Receiver& receiver() const { return receiver_; }
  void setReceiver(const Receiver& receiver) {
    receiver_ = receiver;
    wakeCount_ = 1;
    armSignal();
  }
  // Without a callback: the queue length a reader waits for (SetInQWakeCount).
  void setWakeCount(int count) {
    wakeCount_ = count;
    armSignal();
  }

  // The error of the line's last read or last write, else 0.
  int lineError() const { return readError_ < 0 ? readError_ : writeError_; }
  // True once after the line began to fail or refused a write: a reader
  // then has something to look at although no byte came.
  bool takeFailureNews() { return std::exchange(failureNews_, false); }

  // Until when the bytes the reader awaits cannot all be on the line yet:
  // the sensor answers only once the request has left, so after a write
  // the awaited bytes take at least their own line time after the last
  // written byte.  Less a margin for a sensor whose clock runs a little
  // fast.  A time already passed (0) when nothing is known: a device
  // without a descriptor, no write yet, nothing awaited.
  double quietUntil() const;

  double nextArrival() const { return backend_->nextArrival(); }
  int fd() const { return backend_->fd(); }
  std::string name() const { return backend_->name(); }
  // Tells the line how many more bytes the receive callback needs before it
  // can fire (every byte when none is installed), so that waiting for a
  // frame costs one wake-up and not one per byte.
  void armSignal();

 private:
  int sendQueued();  // bytes handed to the line, or its negative error code
  bool takeArrived();
  bool holdsAwaited() const;

  std::unique_ptr<Backend> backend_;
  ByteQueue<kQueueSize> in_;
  ByteQueue<kQueueSize> out_;
  double timeout_ = 0.0;
  int readError_ = 0;   // negative while the line reports a read error
  int writeError_ = 0;  // negative since the last write the line refused
  bool failureNews_ = false;
  Receiver receiver_;
  int wakeCount_ = 1;    // without a callback: the queue length awaited
  double byteSeconds_ = 0.0;
  double lineFreeAt_ = -1e300;  // when the last byte written will have left (clock seconds; none yet)
  int signalCount_ = 1;  // what the line was last told
};

}  // namespace qx::com

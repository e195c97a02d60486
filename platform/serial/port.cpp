// Queue handling of one COM port.
#include "platform/serial/port.h"

#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace qx::com {
namespace {

// Bounds one pass so that a device that never runs dry cannot stall events.
constexpr int kMaxReadsPerPass = 64;
// A quiet line is watched again this long before its reply can be complete
// (seconds, plus a share of the reply's line time: a sensor's clock may
// run a few per cent fast), so that its last bytes wake the wait and the
// reply is read the moment it is complete.
constexpr double kQuietMargin = 0.0002;
constexpr double kQuietTolerance = 0.03;

using Chunk = std::array<std::uint8_t, Port::kQueueSize>;

}  // namespace

Port::Port(std::unique_ptr<Backend> backend, double byteSeconds)
    : backend_(std::move(backend)), byteSeconds_(byteSeconds) {}

Port::~Port() { backend_->close(); }

bool Port::transfer(bool lookAtLine) {
  const bool sent = sendQueued() > 0;
  const bool received = lookAtLine && quietUntil() <= qx::clock::now() && takeArrived();
  // Bytes short of what the reader awaits are no news: the pass may then
  // sleep until the rest is there (the descriptor signals only then),
  // instead of coming round again for every byte of a frame still on the
  // line.
  return sent || (received && inLength() >= awaitedCount());
}

double Port::quietUntil() const {
  const int awaited = awaitedCount() - inLength();
  if (byteSeconds_ <= 0.0 || awaited <= 0 || backend_->fd() < 0) return 0.0;
  const double span = awaited * byteSeconds_;
  return lineFreeAt_ + span - (kQuietMargin + kQuietTolerance * span);
}

int Port::awaitedCount() const { return receiver_.callback ? receiver_.notifyCount : wakeCount_; }

int Port::sendQueued() {
  int sent = 0;
  Chunk chunk;
  while (!out_.empty()) {
    int n = static_cast<int>(out_.peek(chunk.data(), chunk.size()));
    int taken = backend_->write(chunk.data(), n);
    writeError_ = taken < 0 ? taken : 0;
    if (taken < 0) {
      failureNews_ = true;
      out_.clear();  // a failed line must not get stale frames when it recovers
      return taken;
    }
    out_.drop(static_cast<std::size_t>(std::min(taken, n)));
    sent += taken;
    if (taken > 0) lineFreeAt_ = std::max(lineFreeAt_, qx::clock::now()) + taken * byteSeconds_;
    if (taken < n) break;
  }
  return sent;
}

// Once the queue holds what the reader awaits, a descriptor is not asked
// again in this pass only to say "nothing yet" (what came meanwhile makes it
// readable for the next pass).  In-process devices, and readers still short
// of their count, are read until the line gives nothing.
bool Port::holdsAwaited() const { return backend_->fd() >= 0 && inLength() >= awaitedCount(); }

bool Port::takeArrived() {
  bool any = false;
  Chunk chunk;
  for (int i = 0; i < kMaxReadsPerPass; ++i) {
    int n = backend_->read(chunk.data(), static_cast<int>(chunk.size()));
    if (n < 0 && readError_ == 0) failureNews_ = true;
    readError_ = n < 0 ? n : 0;
    if (n <= 0) break;
    in_.push(chunk.data(), static_cast<std::size_t>(n));  // overflow is dropped
    any = true;
    if (holdsAwaited()) break;
  }
  return any;
}

int Port::write(const char* data, int count) {
  auto accepted =
      out_.push(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(count));
  int rc = sendQueued();
  return rc < 0 ? rc : static_cast<int>(accepted);
}

int Port::read(char* out, int count) {
  wakeCount_ = 1;
  if (count > 0 && in_.empty() && readError_ < 0) return readError_;
  return static_cast<int>(
      in_.pop(reinterpret_cast<std::uint8_t*>(out), static_cast<std::size_t>(count)));
}

void Port::armSignal() {
  const int wanted = std::max(1, awaitedCount() - inLength());
  if (wanted == signalCount_) return;
  signalCount_ = wanted;
  backend_->signalAfter(wanted);
}

void Port::flushIn(std::vector<std::uint8_t>* discarded) {
  wakeCount_ = 1;
  if (discarded) copyQueued(discarded);
  in_.clear();
  Chunk chunk;
  for (int i = 0; i < kMaxReadsPerPass; ++i) {
    const int n = backend_->read(chunk.data(), static_cast<int>(chunk.size()));
    if (n <= 0) break;
    if (discarded) discarded->insert(discarded->end(), chunk.begin(), chunk.begin() + n);
  }
}

void Port::copyQueued(std::vector<std::uint8_t>* out) const {
  const std::size_t at = out->size();
  out->resize(at + in_.size());
  in_.peek(out->data() + at, in_.size());
}

}  // namespace qx::com

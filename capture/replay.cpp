// Answering a program's requests from a capture (replay.h).
#include "capture/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/rs232.h"

namespace qx::capture {
namespace {

// How much of a missed request its report shows.
constexpr int kShownBytes = 8;

// Shows at most kShownBytes bytes as space-separated two-digit hex, for example ten bytes as the
// first eight followed by " ...".
std::string Hex(const std::uint8_t* data, int count) {
  std::string text;
  char two[4];
  for (int i = 0; i < std::min(count, kShownBytes); ++i) {
    std::snprintf(two, sizeof two, "%s%02X", i ? " " : "", data[i]);
    text += two;
  }
  return count > kShownBytes ? text + " ..." : text;
}

}  // namespace

// Indices are pushed in increasing order, so each hash's list stays sorted, which lets match() use
// lower_bound from the position.
Replay::Replay(std::shared_ptr<const CaptureFile> file, double speed) : file_(std::move(file)) {
  setSpeed(speed);
  const auto& units = file_->units();
  for (std::uint32_t i = 0; i < units.size(); ++i)
    if (units[i].kind == Kind::Tx) {
      const auto bytes = file_->data(units[i]);
      requests_[Hash(bytes.data(), bytes.size())].push_back(i);
    }
}

std::uint64_t Replay::Hash(const std::uint8_t* data, std::size_t count) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < count; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

// Equal bytes always give equal hashes but different bytes can share one, so each candidate is
// compared by length and content; occurrences behind cursor_ are skipped by lower_bound.
std::size_t Replay::match(const std::uint8_t* data, int count) const {
  const auto found = requests_.find(Hash(data, static_cast<std::size_t>(count)));
  if (found == requests_.end()) return units();
  const auto& at = found->second;
  for (auto it = std::lower_bound(at.begin(), at.end(), cursor_); it != at.end(); ++it) {
    const auto bytes = file_->data(file_->units()[*it]);
    if (bytes.size() == static_cast<std::size_t>(count) && std::memcmp(bytes.data(), data, bytes.size()) == 0)
      return *it;
  }
  return units();
}

std::size_t Replay::matchHead(const std::uint8_t* data, int count) const {
  const auto& units = file_->units();
  // The head is capped at the request's length, and only units of the same length are tried, so
  // memcmp stays inside both; the scan is linear from the position.
  const std::size_t head = std::min<std::size_t>(seekHead_, static_cast<std::size_t>(count));
  for (std::size_t i = cursor_; i < units.size(); ++i) {
    if (units[i].kind != Kind::Tx || units[i].size != static_cast<std::uint32_t>(count)) continue;
    if (std::memcmp(file_->data(units[i]).data(), data, head) == 0) return i;
  }
  return units.size();
}

void Replay::request(const std::uint8_t* data, int count, double now) {
  // Head matching applies only to the first request after a seek and only when a head size was
  // set; afterSeek_ is cleared either way.
  const std::size_t m = afterSeek_ && seekHead_ > 0 ? matchHead(data, count) : match(data, count);
  afterSeek_ = false;
  const auto& units = file_->units();
  if (m == units.size()) {
    // missed_ holds hashes, so insert() reports a repeated request as already seen and the
    // callback runs once per distinct request.
    if (missed_.insert(Hash(data, static_cast<std::size_t>(count))).second && miss_)
      miss_("the capture holds no reply to the request " + Hex(data, count) + " (" + std::to_string(count) +
            " bytes) from this point on; the program hears nothing");
    return;
  }
  const std::int64_t sent = units[m].micros;
  std::size_t i = m + 1;
  // The replies are the Rx units between the matched request and the next recorded request; units
  // of other kinds in between are skipped.
  for (; i < units.size() && units[i].kind != Kind::Tx; ++i) {
    if (units[i].kind != Kind::Rx) continue;
    const double after = static_cast<double>(units[i].micros - sent) * 1e-6;
    // Example: request at clock 5.0, reply recorded 20 ms after it, speed 2: due at 5.01. While
    // paused the time counts from pausedAt_, so resuming shifts it like the others.
    const double due = (paused_ ? pausedAt_ : now) + (speed_ > 0 ? after / speed_ : 0.0);
    // Taking the later of this due time and the last queued one keeps pending_ ordered by due
    // time, which take() needs because it stops at the first unit not yet due.
    pending_.push_back({std::max(due, pending_.empty() ? due : pending_.back().due), units[i].offset, units[i].size, 0});
  }
  // The position moves just past the matched request, not past its replies; the next match starts
  // there.
  cursor_ = m + 1;
}

int Replay::take(std::uint8_t* out, int max, double now) {
  int n = 0;
  while (!paused_ && n < max && !pending_.empty() && pending_.front().due <= now) {
    Pending& p = pending_.front();
    // A unit longer than the room left is split: done records how much went out, and the rest
    // comes on a later call.
    const std::uint32_t chunk = std::min<std::uint32_t>(p.size - p.done, static_cast<std::uint32_t>(max - n));
    const auto bytes = file_->data(Unit{0, p.offset, p.size});
    std::memcpy(out + n, bytes.data() + p.done, chunk);
    n += static_cast<int>(chunk);
    p.done += chunk;
    if (p.done == p.size) pending_.pop_front();
  }
  return n;
}

double Replay::nextArrival() const {
  return paused_ || pending_.empty() ? qx::clock::kNever : pending_.front().due;
}

void Replay::setPaused(bool paused) {
  if (paused == paused_) return;
  const double now = qx::clock::now();
  if (paused) {
    pausedAt_ = now;
  } else {
    // Every held reply moves by the pause's length: paused at 10.0 and resumed at 13.0, a reply
    // due at 10.5 becomes due at 13.5.
    for (Pending& p : pending_) p.due += now - pausedAt_;
  }
  paused_ = paused;
}

void Replay::seek(std::size_t position) {
  // The position is clamped to the number of units; queued replies are dropped.
  cursor_ = std::min(position, units());
  pending_.clear();
  afterSeek_ = true;
}

bool Replay::finished() const {
  const auto& units = file_->units();
  for (std::size_t i = cursor_; i < units.size(); ++i)
    if (units[i].kind == Kind::Tx) return false;
  // With no recorded request left, the replay is finished once every queued reply has been taken.
  return pending_.empty();
}

int ReplayBackend::open(long baudRate, int, int, int) {
  // Any positive rate is accepted; parity, data bits and stop bits are ignored.
  if (baudRate <= 0) return kComInvalidParameter;
  open_ = true;
  return 0;
}

int ReplayBackend::write(const std::uint8_t* data, int count) {
  if (!open_) return kComPortNotOpen;
  // The whole count is reported written even when the request matches nothing and gets silence.
  if (count > 0) replay_->request(data, count, qx::clock::now());
  return count;
}

int ReplayBackend::read(std::uint8_t* out, int max) {
  if (!open_) return kComPortNotOpen;
  return replay_->take(out, max, qx::clock::now());
}

double ReplayBackend::nextArrival() const { return open_ ? replay_->nextArrival() : qx::clock::kNever; }

void attachReplay(int port, std::shared_ptr<Replay> replay) {
  // The factory captures the shared Replay, so every backend made for this port serves from the
  // same position.
  qx::com::setBackendFactory(port, [replay](int) { return std::make_unique<ReplayBackend>(replay); });
}

}  // namespace qx::capture

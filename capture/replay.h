// Replaying a capture behind a COM port: one more backend
// (platform/com_backend.h), like the in-process virtual sensor.  Each
// request the program writes is answered with the units the sensor sent
// after the same request in the capture, in their recorded order and
// pacing (each unit as long after the request as it came then, divided by
// the speed; speed 0: at once).
//
// The capture is followed in order: a request is matched with its next
// recorded occurrence from the position reached, and the position moves
// past it.  A request with no recorded occurrence from there on is
// answered by silence (the program then says its own time-out) and told
// once through the miss callback.  Bytes the program threw away unread and
// the capture's own rows are not sent.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "capture/capture_file.h"
#include "platform/com_backend.h"

namespace qx::capture {

class Replay {
 public:
  explicit Replay(std::shared_ptr<const CaptureFile> file, double speed = 1.0);

  // 1: recorded pacing, 10: ten times faster, 0: as fast as possible.
  void setSpeed(double speed) { speed_ = speed < 0 ? 0 : speed; }
  double speed() const { return speed_; }
  // While paused nothing arrives; the replies due are held and keep their
  // spacing when it goes on.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // The position: how many of the capture's units lie behind (0 .. units()).
  std::size_t position() const { return cursor_; }
  std::size_t units() const { return file_->units().size(); }
  // Moves the position (the slider); replies not yet delivered are dropped.
  void seek(std::size_t position);
  // The program's first request after a seek may still carry what it
  // received before (a frame that echoes state), so it is matched by its
  // head only: the first recorded request from the position on with the
  // same length and the same first `bytes` bytes.  0: whole (the default).
  void setSeekHead(std::size_t bytes) { seekHead_ = bytes; }
  // True once the last recorded request has been answered.
  bool finished() const;
  // Told once per distinct request the capture holds no reply for.
  void onMiss(std::function<void(const std::string&)> callback) { miss_ = std::move(callback); }
  std::size_t misses() const { return missed_.size(); }
  const CaptureFile& file() const { return *file_; }

  // The backend's side.
  void request(const std::uint8_t* data, int count, double now);
  int take(std::uint8_t* out, int max, double now);
  double nextArrival() const;

 private:
  struct Pending {
    double due;  // seconds on the clock
    std::uint32_t offset, size, done;
  };
  static std::uint64_t Hash(const std::uint8_t* data, std::size_t count);
  // The next recorded request equal to these bytes from the position on;
  // units() when there is none.
  std::size_t match(const std::uint8_t* data, int count) const;
  std::size_t matchHead(const std::uint8_t* data, int count) const;

  std::shared_ptr<const CaptureFile> file_;
  double speed_;
  bool paused_ = false;
  double pausedAt_ = 0.0;
  std::size_t cursor_ = 0;
  std::size_t seekHead_ = 0;
  bool afterSeek_ = false;
  std::deque<Pending> pending_;
  // Recorded requests by the hash of their bytes, in order.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> requests_;
  std::unordered_set<std::uint64_t> missed_;
  std::function<void(const std::string&)> miss_;
};

// The backend over a Replay; every backend of a port shares its Replay, so
// closing and opening the port (a baud-rate change) goes on from where it was.
class ReplayBackend final : public qx::com::Backend {
 public:
  explicit ReplayBackend(std::shared_ptr<Replay> replay) : replay_(std::move(replay)) {}
  int open(long baudRate, int parity, int dataBits, int stopBits) override;
  void close() override { open_ = false; }
  int write(const std::uint8_t* data, int count) override;
  int read(std::uint8_t* out, int max) override;
  double nextArrival() const override;
  std::string name() const override { return "capture " + replay_->file().path(); }

 private:
  std::shared_ptr<Replay> replay_;
  bool open_ = false;
};

// Serves COM port `port` from the replay from the next OpenComConfig on.
void attachReplay(int port, std::shared_ptr<Replay> replay);

}  // namespace qx::capture

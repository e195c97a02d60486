// Starting the axes' streams and reading them.
#include "launcher/cli_station_streams.h"

#include <poll.h>

#include <cerrno>
#include <cmath>
#include <ctime>

#include "station_axes/stream_line.h"

namespace qx::cli {

// Seconds as a double from CLOCK_MONOTONIC, which wall-clock changes do not move; all deadlines
// and pairing times use it.
double MonotonicNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool StationStreams::Start(const std::vector<std::string>& devices, const std::vector<long>& bauds,
                           const std::string& capture) {
  const std::string program = OwnProgramPath();
  if (program.empty()) return false;
  info_.clear();
  // At most processes_.size() axes are started. info_ gets an entry only after its process starts,
  // so after a failure it holds just the axes started before it.
  for (std::size_t i = 0; i < devices.size() && i < processes_.size(); ++i) {
    AxisInfo axis;
    axis.device = devices[i];
    std::vector<std::string> args;
    if (!capture.empty()) args = {"--capture", qx::station::AxisCaptureFile(capture, i)};
    args.push_back("stream");
    if (!processes_[i].Start(program, devices[i], bauds[i], args)) return false;
    info_.push_back(axis);
  }
  return true;
}

// Until the axis is named, only a sensor line is looked for and every other line is dropped; after
// that, each parsed stream line is counted and handed to onFrame.
void StationStreams::Take(std::size_t axis, const std::string& line, const FrameCall& onFrame) {
  AxisInfo& info = info_[axis];
  if (!info.named) {
    if (const auto sensor = qx::station::ParseSensorLine(line)) {
      info.identification = sensor->identification;
      info.firmware = sensor->firmware;
      info.named = true;
    }
    return;
  }
  if (const auto frame = qx::station::ParseStreamLine(line)) {
    ++info.frames;
    onFrame(axis, *frame);
  }
}

// Only axes whose fd is still open are polled; which maps each pollfd back to its axis index. The
// timeout is rounded to milliseconds, so 0.02 becomes 20.
void StationStreams::Poll(double seconds, const FrameCall& onFrame, const EndCall& onEnd) {
  std::vector<pollfd> fds;
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < info_.size(); ++i)
    if (processes_[i].fd() >= 0) {
      fds.push_back({processes_[i].fd(), POLLIN, 0});
      which.push_back(i);
    }
  if (fds.empty()) return;
  const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::lround(seconds * 1000)));
  // A timeout or poll error returns without calling anything.
  if (ready <= 0) return;
  for (std::size_t k = 0; k < fds.size(); ++k) {
    if (fds[k].revents == 0) continue;
    const std::size_t i = which[k];
    std::vector<std::string> lines;
    // Lines read in the same call that found the pipe closed are still handled before the end is
    // recorded.
    const bool open = processes_[i].Read(&lines);
    for (const std::string& line : lines) Take(i, line, onFrame);
    if (!open) {
      // The exit code is reaped only once; onEnd is called each time a closed pipe is seen.
      if (!info_[i].ended) {
        info_[i].ended = true;
        info_[i].exitCode = processes_[i].Reap(3.0);
      }
      onEnd(i);
    }
  }
}

// Every process is signalled before any is reaped, so their shutdowns overlap. An exit code
// recorded earlier is kept.
void StationStreams::Stop() {
  for (std::size_t i = 0; i < info_.size(); ++i) processes_[i].Terminate();
  for (std::size_t i = 0; i < info_.size(); ++i) {
    if (!processes_[i].running()) continue;
    const int code = processes_[i].Reap(3.0);
    if (!info_[i].ended) {
      info_[i].ended = true;
      info_[i].exitCode = code;
    }
  }
}

// Named or already ended axes are left alone; each remaining one is terminated and reaped in turn.
void StationStreams::StopUnnamed() {
  for (std::size_t i = 0; i < info_.size(); ++i) {
    if (info_[i].named || info_[i].ended) continue;
    processes_[i].Terminate();
    info_[i].exitCode = processes_[i].Reap(3.0);
    info_[i].ended = true;
  }
}

bool StationStreams::AllNamedOrEnded() const {
  for (const AxisInfo& a : info_)
    if (!a.named && !a.ended) return false;
  return true;
}

// True for an empty info_, that is, when no axis was started.
bool StationStreams::AllEnded() const {
  for (const AxisInfo& a : info_)
    if (!a.ended) return false;
  return true;
}

}  // namespace qx::cli

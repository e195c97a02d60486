// Fuzz target 7: the capture-file reader and the replay over what it read.
// The input is the file.  Checked: a refused file says why; an accepted one
// has times that never go back and units inside its bytes, and replaying
// every recorded request in order gives back no more bytes than the
// capture received and ends finished.
#include <unistd.h>

#include <string>

#include "capture/capture_file.h"
#include "capture/capture_info.h"
#include "capture/replay.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"

namespace qx::fuzz {

int CaptureFile(const std::uint8_t* data, std::size_t size) {
  // No journal of an earlier input may join this one.
  const std::string base = ScratchDir() + "/capture.qxcap";
  for (const char* extra : {"-wal", "-shm", "-journal"}) ::unlink((base + extra).c_str());
  const std::string path = WriteScratchFile("capture.qxcap", data, size);
  std::string error;
  const auto file = qx::capture::CaptureFile::load(path, &error);
  if (!file) {
    if (error.empty()) Broken("a refused capture does not say why");
    return 0;
  }
  std::int64_t last = 0;
  std::uint64_t received = 0;
  for (const auto& u : file->units()) {
    if (u.micros < last) Broken("a unit goes back in time");
    last = u.micros;
    if (u.kind == qx::capture::Kind::Rx) received += u.size;
    if (u.kind == qx::capture::Kind::Tx || u.kind == qx::capture::Kind::Rx)
      if (u.size == 0 || u.size > qx::capture::CaptureFile::kMaxUnitBytes) Broken("a unit of no size");
  }
  (void)qx::capture::Summarize(*file);

  qx::capture::Replay replay(file, 0.0);
  std::uint64_t taken = 0;
  std::uint8_t out[4096];
  for (const auto& u : file->units()) {
    if (u.kind != qx::capture::Kind::Tx) continue;
    const auto bytes = file->data(u);
    replay.request(bytes.data(), static_cast<int>(bytes.size()), 0.0);
    for (int n; (n = replay.take(out, sizeof out, 0.0)) > 0;) taken += static_cast<std::uint64_t>(n);
  }
  if (taken > received) Broken("the replay gave more than the capture received");
  if (!replay.finished()) Broken("every recorded request was asked, yet the replay is not finished");
  return 0;
}

}  // namespace qx::fuzz

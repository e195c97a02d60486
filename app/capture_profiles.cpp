// A capture's VIDEO profiles from its bytes (capture_profiles.h).
#include "app/capture_profiles.h"

#include "com232/codec.h"

namespace {

// Blocks are asked for with command word 9, and a whole reply holds 64 16-bit words, so a block
// that came complete is exactly 128 bytes.
constexpr std::uint16_t kBlockCommand = 9;
constexpr std::size_t kBlockWords = 64;
constexpr std::size_t kBlockBytes = 2 * kBlockWords;

}  // namespace

std::vector<CapturedProfile> ProfilesOf(const qx::capture::CaptureFile& file) {
  using qx::capture::Kind;
  std::vector<CapturedProfile> profiles;
  CapturedProfile building;
  std::size_t next = 0;  // the block start the profile under way waits for
  // Set only by the Tx just before, and only when it asked for the start the profile under way
  // expects, so each reply is matched to one request.
  bool blockAsked = false;
  std::size_t askedStart = 0;
  const auto& units = file.units();
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto& u = units[i];
    const auto bytes = file.data(u);
    if (u.kind == Kind::Tx) {
      blockAsked = false;
      if (bytes.size() != qx::wire::kFrameBytes || qx::wire::WordAt(bytes.data(), 2) != kBlockCommand) continue;
      const std::uint16_t start = qx::wire::WordAt(bytes.data(), 4);
      const std::uint16_t source = qx::wire::WordAt(bytes.data(), 6);
      if (source != 0) continue;
      // A request for start 0 begins the profile again and drops a partial one: after starts 0 and
      // 64 (next 128), a new 0 sets next back to 0.
      if (start == 0) next = 0;
      blockAsked = start == next;
      askedStart = start;
      continue;
    }
    if (u.kind != Kind::Rx || !blockAsked) continue;
    blockAsked = false;
    // The program stores a block only when exactly one came.
    if (bytes.size() != kBlockBytes) {
      next = 0;
      continue;
    }
    for (std::size_t w = 0; w < kBlockWords; ++w)
      building.points[askedStart + w] = qx::wire::WordAt(bytes.data(), 2 * w);
    next = askedStart + kBlockWords;
    // Example: replies to starts 0, 64, 128 and 192 move next to 64, 128, 192 and 256; the profile
    // is kept once next equals the size of points, with position counting units up to and
    // including this reply.
    if (next == building.points.size()) {
      building.position = i + 1;
      profiles.push_back(building);
      next = 0;
    }
  }
  return profiles;
}

// The VIDEO profiles a capture holds, read from its bytes: each profile is
// the four 64-word blocks (command 9, source 0, starts 0, 64, 128, 192) the
// sensor sent in turn.  Blocks of the stored threshold curve (other
// sources) and a cycle missing a block are left out, as the program leaves
// them out.  Used for re-tuning the threshold over a whole capture without
// running it.
#pragma once

#include <cstddef>
#include <vector>

#include "capture/capture_file.h"
#include "capture/retune.h"

struct CapturedProfile {
  qx::capture::Profile points{};
  std::size_t position = 0;  // units behind once its last block is in
};

std::vector<CapturedProfile> ProfilesOf(const qx::capture::CaptureFile& file);

// Data larger than one frame: the video profile and the stored threshold
// curve, fetched as four blocks of 64 words (command 9, 128 raw bytes each)
// with the receive callback suspended; and the single measured-value
// request (command 8) that RUN and VIDEO send first.
#pragma once

#include <array>
#include <cstdint>

#include "com232/sensor_types.h"  // VideoArray

// What the blocks fill: the video profile (source 0, values 0..ADCMAX) and
// the threshold profile as the sensor holds it (any other source).

// Source word of the block reads: 0 the video profile, other the threshold curve.

// One block into adcbuf (source 0) or thdArrayEE (other sources).  The
// caller has suspended the receive callback.  1 when exactly 128 bytes came.
std::int32_t ReadData64(std::uint16_t start, std::uint16_t source);
// The four blocks 0, 64, 128, 192, stopping at the first that fails; the
// receive callback is suspended and always reinstalled.  1 when all arrived.
std::int32_t ReadData64Blocks(std::uint16_t source);
// Command 8; 8 when a data frame of type 8 arrived, 0 after a time-out.
std::int32_t PushGETRAW();

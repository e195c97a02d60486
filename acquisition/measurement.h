// What the acquisition hands to its sinks: one measured-value frame as
// decoded, when it came and from which loop, and one complete VIDEO profile.
// Plain values: a sink may keep them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "com232/codec.h"

// Which loop asked for the frame (or, for SensorFrame, that the sensor sent
// it by itself on a trigger in recorder mode 1).
enum class MeasurementSource : std::uint8_t { Run, Video, RecorderPoll, SensorFrame, CommandLine };

struct Measurement {
  MeasurementSource source = MeasurementSource::Run;
  std::int32_t frameType = 8;  // 8 data frame, 18 recorder frame
  double time = 0;             // clock seconds (Timer) when it was decoded
  std::int64_t utcMilliseconds = 0;  // wall clock when it was decoded
  qx::wire::MeasuredValues values;
  // Inside the tolerance band every display tests against; empty when the
  // loop that delivered it knows no band.
  std::optional<bool> ok;
};

// One complete VIDEO cycle: the profile as read (before any RAW
// binarisation) and the threshold line the sensor used for it.
struct ProfileCycle {
  double time = 0;
  std::int64_t utcMilliseconds = 0;
  std::array<std::uint16_t, 256> profile{};
  std::array<std::uint16_t, 256> threshold{};
  qx::wire::MeasuredValues values;  // the measured-value frame of the same cycle
};

// Where the loops of this folder and those above it hand what they have
// just decoded to the acquisition: the measured values as the displays
// hold them after a frame, tested against the band the displays show, and
// a complete VIDEO profile with the threshold line the sensor used.
#pragma once

#include <array>
#include <cstdint>

#include "acquisition/measurement.h"

// The measurement of the frame just spread into the measured values.
Measurement CurrentMeasurement(MeasurementSource source, std::int32_t frameType);
// Builds it and hands it to every sink.
void DeliverMeasurement(MeasurementSource source, std::int32_t frameType);
// The profile just read (before any RAW binarisation) with the threshold
// line the sensor cut it by, handed to every sink.
void DeliverProfileCycle(const std::array<std::uint16_t, 256>& threshold);

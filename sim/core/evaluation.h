// How the sensor turns a profile into measured values: edges where the
// profile crosses the threshold inside the evaluation window, the measured
// value by evaluation mode, the dark-pixel count and the length in µm.
#pragma once

#include <cstdint>

#include "sim/core/memory.h"
#include "sim/core/params.h"

namespace qxsim {

struct Window {
  std::uint16_t begin = 1;  // pixels, both included
  std::uint16_t end = 0;
};

struct Geometry {
  std::uint16_t virtPixels = 4096;
  int spacing = 16;
};

struct Edges {
  std::uint16_t ledge = 0;    // first edge in the window, 0 if none
  std::uint16_t redge = 0;    // last edge in the window, 0 if none
  std::uint16_t gap = 0;      // first bright gap between two shadows, 0 if none
  std::uint16_t count = 0;
  std::uint16_t darkStart = 0;  // dark pixels before the first edge
  std::uint16_t darkEnd = 0;    // dark pixels after the last edge
  std::uint16_t darkPixels = 0; // dark pixels in the window
};

Edges findEdges(const Curve& profile, const Curve& threshold, const Geometry& geometry,
                const Window& window);

std::uint16_t measuredValue(const Edges& edges, EvalMode mode);

// slope × value / 1024 + (offset − 32767), kept to 32 bits.
std::uint32_t lengthUm(std::uint16_t value, std::uint32_t slope, std::uint32_t offset);

}  // namespace qxsim

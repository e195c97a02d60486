// What the sensor says about itself: the 72-byte identification text
// (command 7) for our series or a sibling series, and the command-10 reply.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/core/catalogue.h"
#include "sim/core/wire.h"

namespace qxsim {

constexpr std::size_t kIdTextSize = 72;
using IdText = std::array<std::uint8_t, kIdTextSize>;

// The series named by the first eight characters of the text.
enum class Series { QX, PV, WN, LowerCaseQX, Unknown };

std::string_view seriesName(Series series);  // "qx", "pv", "wn", "lower", "unknown"
std::optional<Series> seriesByName(std::string_view name);

// "M-OPT-QX-25 V3.16 ..." zero-padded; `custom` (if not empty) replaces it,
// cut or zero-padded to 72 bytes.
IdText identificationText(const Model& model, std::uint16_t firmware, Series series,
                          std::string_view custom = {});

// Reply of type 10: the hardware fields at offsets 4..25.
FrameBytes hardwareReply(const HardwareInfo& info);

}  // namespace qxsim

// The sensor variants the virtual sensor can be: the 21 rows of the
// hardware catalogue, each with its type codes, firmware rule, scale and
// converter range, and the hardware fields it reports for command 10.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qxsim {

// Which firmware a row stands for: exactly 3.10, anything else, or any.
enum class FirmwareRule { Is310, Other, Any };

struct Model {
  std::string_view name;     // e.g. "QX-25"
  int row = 0;               // 1..21
  std::uint16_t ccdtype = 0;
  std::uint16_t hwtype = 0;
  FirmwareRule firmware = FirmwareRule::Any;
  std::uint16_t virtPixels = 0;  // length of the measuring scale in pixels
  std::uint16_t subPixels = 0;   // scale of the linearisation table
  std::uint16_t adcmax = 0;      // full scale of the video converter
  double pitchUm = 0.0;          // micrometres per pixel
};

constexpr std::size_t kCatalogueRows = 21;
const std::array<Model, kCatalogueRows>& catalogue();

// Row by number, 1..21.
std::optional<Model> modelByRow(int row);
// Row by name; names shared by a 3.10 row and an "other" row pick by firmware.
std::optional<Model> modelByName(std::string_view name, std::uint16_t firmware);
// A firmware version that the row stands for (310 or 316).
std::uint16_t typicalFirmware(const Model& model);

// The eleven fields of the command-10 reply, in wire order.
struct HardwareInfo {
  std::uint16_t ccdtype = 0, ccdmaxpixel = 0, ccdresolution = 0, pcbtype = 0;
  std::uint16_t ccdvirtpixel = 0, ccdsubpixel = 0, ccdpixB = 0, ccdpixE = 0;
  std::uint16_t softversion = 0, hwtype = 0, adcmax = 0;
};

HardwareInfo hardwareInfo(const Model& model, std::uint16_t firmware);

// Pixels between two of the 256 video samples for a scale length.
int sampleSpacing(std::uint16_t virtPixels);

}  // namespace qxsim

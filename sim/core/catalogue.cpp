/*
 * Holds the fixed table of the 21 sensor variants, looks rows up by number or by name and
 * firmware, derives the command-10 hardware fields from a row, and maps a scale length to its
 * video sample spacing. The names QX-8, QX-25, QX-50, QX-75 and QX-100 each have two rows, one for
 * firmware 3.10 and one for any other firmware, and fits() chooses between them.
 */
#include "sim/core/catalogue.h"

#include <cmath>

namespace qxsim {
namespace {

using FR = FirmwareRule;

// Fields are in Model's order: name, row, ccdtype, hwtype, firmware rule, virtPixels, subPixels,
// adcmax and pitch in micrometres. Row numbers run 1..21 in table order, which modelByRow relies
// on when it indexes with row - 1.
constexpr std::array<Model, kCatalogueRows> kRows{{
    {"QX-8", 1, 1, 80, FR::Is310, 4096, 4096, 256, 1.95},
    {"QX-8", 2, 1, 80, FR::Other, 4096, 4096, 256, 1.95},
    {"QX-25", 3, 2, 250, FR::Is310, 4096, 4096, 256, 6.25},
    {"QX-25", 4, 2, 250, FR::Other, 4096, 4096, 256, 6.25},
    {"QX-35", 5, 2, 350, FR::Any, 4096, 4096, 256, 8.545},
    {"QX-12", 6, 3, 120, FR::Any, 2048, 2048, 256, 6.25},
    {"QX-F-6", 7, 4, 60, FR::Any, 2048, 2048, 1024, 3.125},
    {"QX-F-6-CL", 8, 4, 20160, FR::Any, 2048, 2048, 1024, 3.125},
    {"QX-F-6-CL-1792", 9, 4, 20162, FR::Any, 1792, 1792, 1024, 3.125},
    {"QX-16-CL", 10, 101, 20160, FR::Any, 1024, 1024, 1024, 15.875},
    {"QX-F-16", 11, 101, 160, FR::Any, 1024, 1024, 1024, 15.875},
    {"QX-50", 12, 102, 500, FR::Is310, 3072, 3072, 1024, 15.875},
    {"QX-50", 13, 102, 500, FR::Other, 3072, 3072, 1024, 15.875},
    {"QX-50-CL", 14, 102, 20500, FR::Any, 3072, 3072, 1024, 15.875},
    {"QX-50-768", 15, 102, 510, FR::Any, 768, 768, 1024, 63.5},
    {"QX-75", 16, 103, 750, FR::Is310, 2360, 2360, 1024, 31.75},
    {"QX-75", 17, 103, 750, FR::Other, 4720, 4720, 1024, 15.875},
    {"QX-75-CL", 18, 103, 20750, FR::Any, 4608, 4608, 1024, 15.875},
    {"QX-100", 19, 104, 1000, FR::Is310, 3072, 3072, 1024, 31.75},
    {"QX-100", 20, 104, 1000, FR::Other, 6144, 6144, 1024, 15.875},
    {"QX-100-CL", 21, 104, 21000, FR::Any, 6144, 6144, 1024, 15.875},
}};

bool fits(const Model& model, std::uint16_t firmware) {
  switch (model.firmware) {
    case FR::Is310: return firmware == 310;
    case FR::Other: return firmware != 310;
    case FR::Any: return true;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

}  // namespace

const std::array<Model, kCatalogueRows>& catalogue() { return kRows; }

std::optional<Model> modelByRow(int row) {
  // Row 0, negative rows and rows from 22 upward give nullopt; row 1 maps to index 0.
  if (row < 1 || row > static_cast<int>(kRows.size())) return std::nullopt;
  return kRows[static_cast<std::size_t>(row - 1)];
}

std::optional<Model> modelByName(std::string_view name, std::uint16_t firmware) {
  for (const Model& model : kRows)
    if (model.name == name && fits(model, firmware)) return model;
  return std::nullopt;
}

std::uint16_t typicalFirmware(const Model& model) {
  // Rows with the Other rule and rows with the Any rule both report 316.
  return model.firmware == FR::Is310 ? 310 : 316;
}

HardwareInfo hardwareInfo(const Model& model, std::uint16_t firmware) {
  HardwareInfo info;
  info.ccdtype = model.ccdtype;
  // ccdmaxpixel is half the scale, for example 4096 becomes 2048. The pitch goes out in
  // thousandths of a micrometre, rounded: 6.25 becomes 6250 and 15.875 becomes 15875.
  info.ccdmaxpixel = static_cast<std::uint16_t>(model.virtPixels / 2);
  info.ccdresolution = static_cast<std::uint16_t>(std::lround(model.pitchUm * 1000.0));
  // A ccdtype above 100 (rows 10 to 21) gives pcbtype 2; all other rows give 1.
  info.pcbtype = model.ccdtype > 100 ? 2 : 1;
  info.ccdvirtpixel = model.virtPixels;
  info.ccdsubpixel = model.subPixels;
  // The reported pixel range covers the whole scale, from 1 to virtPixels.
  info.ccdpixB = 1;
  info.ccdpixE = model.virtPixels;
  info.softversion = firmware;
  info.hwtype = model.hwtype;
  info.adcmax = model.adcmax;
  return info;
}

int sampleSpacing(std::uint16_t virtPixels) {
  struct Step {
    std::uint16_t pixels;
    int spacing;
  };
  constexpr std::array<Step, 20> kSteps{{{256, 1},   {512, 2},   {768, 3},   {1024, 4},   {1180, 5},
                                         {1280, 5},  {1536, 6},  {1792, 8},  {1920, 8},   {2048, 8},
                                         {2360, 10}, {2560, 10}, {3072, 12}, {4096, 16},  {4608, 18},
                                         {4720, 18}, {5120, 18}, {6144, 24}, {8192, 32}, {16384, 32}}};
  for (const Step& step : kSteps)
    if (step.pixels == virtPixels) return step.spacing;
  // A scale length not listed, such as 1000, falls back to 4. Listed lengths give close to
  // virtPixels / 256, for example 3072 gives 12 and 2360 gives 10.
  return 4;
}

}  // namespace qxsim

// What the connected sensor is: the fields of its hardware information
// (command 10), the values derived from them that scale graphs and limits,
// and the built-in catalogue of variants that fills the calibration panel's
// description and enables or dims the controls only some variants support.
#pragma once

#include <array>
#include <cstdint>

// Raw fields of the hardware reply.
extern std::uint16_t ccdtype;
extern std::uint16_t ccdmaxpixel;
extern std::uint16_t ccdresolution;
extern std::uint16_t pcbtype;
extern std::uint16_t ccdvirtpixel;   // pixel scale of the line (4096 until identified)
extern std::uint16_t ccdsubpixel;
extern std::uint16_t ccdpixB;
extern std::uint16_t ccdpixE;
extern std::uint16_t hwtype;
extern std::uint16_t adcmax;

// Derived values.
extern std::uint16_t pixB;    // first usable pixel
extern std::uint16_t pixE;    // last usable pixel
extern std::uint16_t ADCMAX;  // full scale of the video signal
extern std::uint16_t HWTYPE;  // 0 unknown, 1 ordinary variant, 3 "CL" variant
extern std::array<double, 256> xArray;  // x positions of the 256 video samples

// Start values of the sensor description.
void SetHardwareDefaults();
// Factor of xArray for a pixel scale; 0 when the scale is not listed.
int XArrayFactor(std::uint16_t virtpixel);
// Command 10: 1 when read and applied, 0 on time-out or a reply of another type.
std::int32_t GetHARDWAREInfo();

// One catalogue row, for tests and the virtual sensor's documentation.
struct CatalogueRow {
  std::uint16_t ccdtype;
  std::uint16_t hwtype;
  int firmware;  // 310, -310 (any other than 310) or 0 (any)
  std::array<const char*, 4> lines;
};
const CatalogueRow* FindCatalogueRow(std::uint16_t ccdtype, std::uint16_t hwtype,
                                     std::uint16_t softversion);

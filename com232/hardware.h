// What the connected sensor is: the fields of its hardware information
// (command 10), the values derived from them that scale graphs and limits,
// and the built-in catalogue of variants as data: each row's description
// lines and the panel effects a connected variant has (applied by the
// session that identifies the sensor).
#pragma once

#include <array>
#include <cstdint>

// Raw fields of the hardware reply.

// Derived values.

// One catalogue row, for tests and the virtual sensor's documentation.
struct CatalogueRow {
  std::uint16_t ccdtype;
  std::uint16_t hwtype;
  int firmware;  // 310, -310 (any other than 310) or 0 (any)
  std::array<const char*, 4> lines;
};

// What a row does to the panels.
enum class ModeTexts { Keep, Gain, Digital };  // CCD-OPERATION-MODE switch texts
enum class ModeSwitch { Keep, Enabled, Dimmed, DimmedSet0 };
enum class HardwareRing { Enabled, Dimmed };
enum class TargetSwitch { Keep, Set2Dimmed, Set1Enabled, Set2Enabled, EnabledKept, DimmedKept };
enum class In0Item { Keep, SaveEE, SaveRAM, InsertTeach };

struct CatalogueEffects {
  ModeTexts mode;
  ModeSwitch modeSwitch;
  HardwareRing hardwareRing;
  TargetSwitch target;
  In0Item in0;
  std::uint16_t hwFamily;  // HWTYPE of the row
};

struct CatalogueEntry {
  CatalogueRow info;
  CatalogueEffects fx;
};

// Start values of the sensor description.
void SetHardwareDefaults();
// Factor of xArray for a pixel scale; 0 when the scale is not listed.
int XArrayFactor(std::uint16_t virtpixel);
const CatalogueRow* FindCatalogueRow(std::uint16_t ccdtype, std::uint16_t hwtype,
                                     std::uint16_t softversion);
const CatalogueEntry* FindCatalogueEntry(std::uint16_t ccdtype, std::uint16_t hwtype,
                                         std::uint16_t softversion);

// xArray from ccdvirtpixel; an unlisted scale counts as 1024 pixels.
void FillXArray();
// pixB, pixE, ADCMAX and HWTYPE from the raw fields and the catalogue row
// (nullptr when the variant is not listed).
void ApplyHardwareLimits(const CatalogueEntry* row);
// The groups of ccdtype the derived values and the display precision follow;
// false for a type outside every group.
bool KnownCcdGroup(std::uint16_t type);

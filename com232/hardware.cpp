// The hardware reply, the derived values and the catalogue of variants.
#include "com232/hardware.h"

#include "com232/link.h"
#include "com232/sensor_context.h"



namespace {

using Mode = ModeTexts;
using Switch = ModeSwitch;
using Ring = HardwareRing;
using Target = TargetSwitch;
using In0 = In0Item;
using Effects = CatalogueEffects;

// These description lines are shared by several catalogue rows that differ only in their firmware
// column or their panel effects.
constexpr const char* kQX8[4] = {"-------- M-OPT-QX-8 --------", "4096 subpixel - pixel-pitch = 1.95\xB5m",
                                  "working range = 7.9 mm", "resolution    = +/- 2 \xB5m"};
constexpr const char* kQX25[4] = {"-------- M-OPT-QX-25 --------",
                                   "4096 subpixel - pixel-pitch = 6.25\xB5m", "working range = 25 mm",
                                   "resolution    = +/- 7 \xB5m"};
constexpr const char* kLine6[3] = {"2048-subpixel;  3.125\xB5m pixel-pitch", "working range = 6.4 mm",
                                   "resolution    = +/- 3 \xB5m"};
constexpr const char* kLine16[3] = {"1024 subpixel - pixel-pitch = 15.875\xB5m",
                                    "working range = 16.2 mm", "resolution    = +/- 16 \xB5m"};
constexpr const char* kLine50[3] = {"3072 subpixel - pixel-pitch = 15.875\xB5m",
                                    "working range = 48.8 mm", "resolution    = +/- 16 \xB5m"};
constexpr const char* kLine100[3] = {"6144 subpixel - pixel-pitch = 15.875\xB5m",
                                     "working range = 97.5 mm", "resolution    = +/- 16 \xB5m"};

// Effects shorthands.
constexpr Effects kEE{Mode::Gain, Switch::Keep, Ring::Enabled, Target::Set2Dimmed, In0::SaveEE, 1};
// kEE and kRAM differ only in the target switch (Set2Dimmed vs Set1Enabled) and the In0 item
// (SaveEE vs SaveRAM). Both have hwFamily 1.
constexpr Effects kRAM{Mode::Gain, Switch::Keep, Ring::Enabled, Target::Set1Enabled, In0::SaveRAM, 1};

// Rows are keyed by ccdtype, hwtype and firmware column. No two rows share a pair unless their
// columns are 310 and -310, and those exclude each other, so at most one row can match. Example:
// ccdtype 1, hwtype 80 and softversion 310 give the first row (kEE); softversion 300 gives the
// second (kRAM). In this table, every row with hwtype above 20000 has hwFamily 3, and all others
// have 1.
const std::array<CatalogueEntry, 21> kCatalogue = {{
    {{1, 80, 310, {kQX8[0], kQX8[1], kQX8[2], kQX8[3]}}, kEE},
    {{1, 80, -310, {kQX8[0], kQX8[1], kQX8[2], kQX8[3]}}, kRAM},
    {{2, 250, 310, {kQX25[0], kQX25[1], kQX25[2], kQX25[3]}}, kEE},
    {{2, 250, -310, {kQX25[0], kQX25[1], kQX25[2], kQX25[3]}}, kRAM},
    {{2, 350, 0, {"-------- M-OPT-QX-35 --------", "4096 subpixel", "working range = 35 mm",
                  "resolution    = +/- 9 \xB5m"}},
     kEE},
    {{3, 120, 0, {"-------- M-OPT-QX-12 --------", "2048 subpixel - pixel-pitch = 6.25\xB5m",
                  "working range = 12.8 mm", "resolution    = +/- 7 \xB5m"}},
     kRAM},
    {{4, 60, 0, {"-------- M-OPT-QX-(F)-6 --------", kLine6[0], kLine6[1], kLine6[2]}},
     {Mode::Keep, Switch::Dimmed, Ring::Enabled, Target::Set1Enabled, In0::SaveRAM, 1}},
    {{4, 20160, 0, {"-------- M-OPT-QX-(F)-6-CL --------", kLine6[0], kLine6[1], kLine6[2]}},
     {Mode::Keep, Switch::Dimmed, Ring::Dimmed, Target::Keep, In0::Keep, 3}},
    {{4, 20162, 0, {"-------- M-OPT-QX-(F)-6-CL --------", "1792-subpixel;  3.125\xB5m pixel-pitch",
                    "working range = 5.6 mm", "resolution    = +/- 3 \xB5m"}},
     {Mode::Keep, Switch::Dimmed, Ring::Dimmed, Target::Keep, In0::InsertTeach, 3}},
    {{101, 20160, 0, {"-------- M-OPT-QX-16-CL --------", kLine16[0], kLine16[1], kLine16[2]}},
     {Mode::Digital, Switch::DimmedSet0, Ring::Dimmed, Target::Keep, In0::Keep, 3}},
    {{101, 160, 0, {"-------- M-OPT-QX-(F)-16 --------", kLine16[0], kLine16[1], kLine16[2]}},
     {Mode::Digital, Switch::Enabled, Ring::Enabled, Target::Keep, In0::Keep, 1}},
    {{102, 500, 310, {"-------- M-OPT-QX-50 --------", kLine50[0], kLine50[1], kLine50[2]}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::Set2Dimmed, In0::SaveEE, 1}},
    {{102, 500, -310, {"-------- M-OPT-QX-50 --------", kLine50[0], kLine50[1], kLine50[2]}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::Set2Enabled, In0::SaveRAM, 1}},
    {{102, 20500, 0, {"-------- M-OPT-QX-50 --------", kLine50[0], kLine50[1], kLine50[2]}},
     {Mode::Digital, Switch::DimmedSet0, Ring::Dimmed, Target::Set2Dimmed, In0::SaveEE, 3}},
    {{102, 510, 0, {"-------- M-OPT-QX-50 --------", "768 pixel - pixel-pitch = 63.5\xB5m",
                    "working range = 48.8 mm", "resolution    = +/- 64 \xB5m"}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::EnabledKept, In0::SaveRAM, 1}},
    {{103, 750, 310, {"-------- M-OPT-QX-75 --------", "2360 subpixel - pixel-pitch = 31.75\xB5m",
                      "working range = 74.9 mm", "resolution    = +/- 32 \xB5m"}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::Set2Dimmed, In0::SaveEE, 1}},
    {{103, 750, -310, {"-------- M-OPT-QX-75 --------", "4720 subpixel - pixel-pitch = 15.875\xB5m",
                       "working range = 74.9 mm", "resolution    = +/- 16 \xB5m"}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::EnabledKept, In0::SaveRAM, 1}},
    {{103, 20750, 0, {"-------- M-OPT-QX-75-CL --------", "4608 subpixel - pixel-pitch = 15.875\xB5m",
                      "working range = 73.2 mm", "resolution    = +/- 16 \xB5m"}},
     {Mode::Digital, Switch::DimmedSet0, Ring::Dimmed, Target::Set2Dimmed, In0::SaveEE, 3}},
    {{104, 1000, 310, {"-------- M-OPT-QX-100 --------", "3072 subpixel - pixel-pitch = 31.75\xB5m",
                       "working range = 97.5 mm", "resolution    = +/- 32 \xB5m"}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::DimmedKept, In0::SaveEE, 1}},
    {{104, 1000, -310, {"-------- M-OPT-QX-100 --------", kLine100[0], kLine100[1], kLine100[2]}},
     {Mode::Digital, Switch::Keep, Ring::Enabled, Target::EnabledKept, In0::SaveRAM, 1}},
    {{104, 21000, 0, {"-------- M-OPT-QX-100-CL --------", kLine100[0], kLine100[1], kLine100[2]}},
     {Mode::Digital, Switch::DimmedSet0, Ring::Dimmed, Target::Set2Dimmed, In0::SaveEE, 3}},
}};

// This pairs a pixel scale with the step between neighbouring xArray values.
struct FactorEntry {
  std::uint16_t pixels;
  int factor;
};
// Lookup is by exact match. Many factors equal pixels/256 (4096 gives 16, 3072 gives 12), but not
// all (1180 gives 5, 16384 gives 32).
constexpr std::array<FactorEntry, 20> kFactors = {{{256, 1},   {512, 2},    {768, 3},   {1024, 4},
                                                   {1180, 5},  {1280, 5},   {1536, 6},  {1792, 8},
                                                   {1920, 8},  {2048, 8},   {2360, 10}, {2560, 10},
                                                   {3072, 12}, {4096, 16},  {4608, 18}, {4720, 18},
                                                   {5120, 18}, {6144, 24},  {8192, 32}, {16384, 32}}};

// Column 0 accepts any version. Column 310 accepts only 310. Any other column, as used by the -310
// rows, accepts every version except 310, so 311 matches a -310 row.
bool FirmwareMatches(int column, std::uint16_t version) {
  if (column == 0) return true;
  if (column == 310) return version == 310;
  return version != 310;
}


}  // namespace

// The raw fields are zeroed except ccdvirtpixel 4096 and hwtype 80. The derived values start at
// pixels 1..1024, ADCMAX 255 and HWTYPE 0.
void SetHardwareDefaults() {
  Sensor().ccdtype = Sensor().ccdmaxpixel = Sensor().ccdresolution = Sensor().pcbtype = Sensor().ccdsubpixel =
      Sensor().ccdpixB = Sensor().ccdpixE = Sensor().adcmax = 0;
  Sensor().ccdvirtpixel = 4096;
  Sensor().hwtype = 80;
  Sensor().pixB = 1;
  Sensor().pixE = 1024;
  Sensor().ADCMAX = 255;
  Sensor().HWTYPE = 0;
  Sensor().softversion = 0;
  // Step 4: xArray[10] is 40.
  for (std::size_t i = 0; i < Sensor().xArray.size(); ++i) Sensor().xArray[i] = 4.0 * static_cast<double>(i);
}

int XArrayFactor(std::uint16_t virtpixel) {
  // This is a linear scan; 1000, for example, is not listed and gives 0.
  for (const FactorEntry& e : kFactors)
    if (e.pixels == virtpixel) return e.factor;
  return 0;
}

// The returned pointer points into the static table, so it stays valid and must not be freed.
// nullptr means no row matched all three keys.
const CatalogueEntry* FindCatalogueEntry(std::uint16_t type, std::uint16_t hw,
                                         std::uint16_t version) {
  for (const CatalogueEntry& row : kCatalogue)
    if (row.info.ccdtype == type && row.info.hwtype == hw && FirmwareMatches(row.info.firmware, version))
      return &row;
  return nullptr;
}

const CatalogueRow* FindCatalogueRow(std::uint16_t type, std::uint16_t hw, std::uint16_t version) {
  const CatalogueEntry* row = FindCatalogueEntry(type, hw, version);
  // The lookup is the same as FindCatalogueEntry; only the description part is returned.
  return row ? &row->info : nullptr;
}


void FillXArray() {
  int factor = XArrayFactor(Sensor().ccdvirtpixel);
  // An unlisted scale such as 1000 gives step 4 and also rewrites ccdvirtpixel to 1024.
  // ApplyHardwareLimits, if called afterwards, then sets pixE to 1024.
  if (factor == 0) {
    factor = 4;
    Sensor().ccdvirtpixel = 1024;
  }
  for (std::size_t i = 0; i < Sensor().xArray.size(); ++i) Sensor().xArray[i] = static_cast<double>(i) * factor;
}

bool KnownCcdGroup(std::uint16_t type) {
  switch (type) {
    // The types are 1 to 4 and 101 to 104, matching the ccdtype values of the catalogue.
    case 1: case 2: case 3: case 4: case 101: case 102: case 103: case 104: return true;
    default: return false;
  }
}

void ApplyHardwareLimits(const CatalogueEntry* row) {
  // Without a row, pixB, pixE and HWTYPE keep their earlier values unless the type is unknown, in
  // which case the last branch sets them.
  if (row != nullptr) {
    Sensor().HWTYPE = row->fx.hwFamily;
    Sensor().pixB = 1;
    Sensor().pixE = Sensor().ccdvirtpixel;
  }
  if (Sensor().ccdtype >= 1 && Sensor().ccdtype <= 3) {
    // Types 1 to 3 get 256 unless the sensor reported exactly 1024. Example: adcmax 0 gives 256.
    Sensor().ADCMAX = Sensor().adcmax == 1024 ? 1024 : 256;
  } else if (KnownCcdGroup(Sensor().ccdtype)) {
    // Types 4 and 101 to 104 get 1024 unless the sensor reported exactly 256. Example: ccdtype 102
    // with adcmax 0 gives 1024.
    Sensor().ADCMAX = Sensor().adcmax == 256 ? 256 : 1024;
  } else {
    // A type outside every group gets fixed values, whatever the row said.
    Sensor().pixB = 1;
    Sensor().pixE = Sensor().ccdvirtpixel;
    Sensor().ADCMAX = 1024;
    Sensor().HWTYPE = 1;
  }
}

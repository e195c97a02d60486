// The hardware reply, the derived values and the catalogue of variants.
#include "com232/hardware.h"

#include "app/panels.h"
#include "app/status.h"
#include "com232/frames.h"
#include "com232/link.h"
#include "params/parameter.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"

std::uint16_t ccdtype = 0;
std::uint16_t ccdmaxpixel = 0;
std::uint16_t ccdresolution = 0;
std::uint16_t pcbtype = 0;
std::uint16_t ccdvirtpixel = 4096;
std::uint16_t ccdsubpixel = 0;
std::uint16_t ccdpixB = 0;
std::uint16_t ccdpixE = 0;
std::uint16_t hwtype = 80;
std::uint16_t adcmax = 0;

std::uint16_t pixB = 1;
std::uint16_t pixE = 1024;
std::uint16_t ADCMAX = 255;
std::uint16_t HWTYPE = 0;
std::array<double, 256> xArray{};

namespace {

enum class Mode { Keep, Gain, Digital };
enum class Switch { Keep, Enabled, Dimmed, DimmedSet0 };
enum class Ring { Enabled, Dimmed };
enum class Target { Keep, Set2Dimmed, Set1Enabled, Set2Enabled, EnabledKept, DimmedKept };
enum class In0 { Keep, SaveEE, SaveRAM, InsertTeach };

struct Effects {
  Mode mode;
  Switch modeSwitch;
  Ring hardwareRing;
  Target target;
  In0 in0;
  std::uint16_t hwFamily;
};

struct Row {
  CatalogueRow info;
  Effects fx;
};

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
constexpr Effects kRAM{Mode::Gain, Switch::Keep, Ring::Enabled, Target::Set1Enabled, In0::SaveRAM, 1};

const std::array<Row, 21> kCatalogue = {{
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

struct FactorEntry {
  std::uint16_t pixels;
  int factor;
};
constexpr std::array<FactorEntry, 20> kFactors = {{{256, 1},   {512, 2},    {768, 3},   {1024, 4},
                                                   {1180, 5},  {1280, 5},   {1536, 6},  {1792, 8},
                                                   {1920, 8},  {2048, 8},   {2360, 10}, {2560, 10},
                                                   {3072, 12}, {4096, 16},  {4608, 18}, {4720, 18},
                                                   {5120, 18}, {6144, 24},  {8192, 32}, {16384, 32}}};

bool FirmwareMatches(int column, std::uint16_t version) {
  if (column == 0) return true;
  if (column == 310) return version == 310;
  return version != 310;
}

const Row* FindRow(std::uint16_t type, std::uint16_t hw, std::uint16_t version) {
  for (const Row& row : kCatalogue)
    if (row.info.ccdtype == type && row.info.hwtype == hw && FirmwareMatches(row.info.firmware, version))
      return &row;
  return nullptr;
}

void ShowDescription(const char* const* lines) {
  for (int i = 0; i < 4; ++i) ReplaceTextBoxLine(pCalib, CALIB_DESCR, i, lines[i]);
}

void ApplyModeTexts(Mode mode) {
  if (mode == Mode::Gain) {
    SetCtrlAttribute(pCalib, CALIB_OPMODE, ATTR_ON_TEXT, "HIGH CCD-GAIN");
    SetCtrlAttribute(pCalib, CALIB_OPMODE, ATTR_OFF_TEXT, "LOW CCD-GAIN");
  } else if (mode == Mode::Digital) {
    SetCtrlAttribute(pCalib, CALIB_OPMODE, ATTR_ON_TEXT, "DIGITAL-COMPARATION-MODE");
    SetCtrlAttribute(pCalib, CALIB_OPMODE, ATTR_OFF_TEXT, "ANALOG-DIGITAL-CONV.-MODE");
  }
}

void ApplyModeSwitch(Switch effect) {
  if (effect == Switch::Keep) return;
  SetCtrlAttribute(pCalib, CALIB_OPMODE, ATTR_DIMMED, effect == Switch::Enabled ? 0 : 1);
  if (effect == Switch::DimmedSet0) SetCtrlVal(pCalib, CALIB_OPMODE, 0);
}

void ApplyTarget(Target effect) {
  switch (effect) {
    case Target::Keep: return;
    case Target::Set2Dimmed: SetCtrlVal(pPara2, PARA2_TARGET, 2); break;
    case Target::Set1Enabled: SetCtrlVal(pPara2, PARA2_TARGET, 1); break;
    case Target::Set2Enabled: SetCtrlVal(pPara2, PARA2_TARGET, 2); break;
    default: break;
  }
  bool dimmed = effect == Target::Set2Dimmed || effect == Target::DimmedKept;
  SetCtrlAttribute(pPara2, PARA2_TARGET, ATTR_DIMMED, dimmed ? 1 : 0);
}

void ApplyIn0(In0 effect) {
  if (effect == In0::SaveEE) ReplaceListItem(pPara2, PARA2_IN0MODE, 3, "SAVE-VTHD->EE", 3);
  if (effect == In0::SaveRAM) ReplaceListItem(pPara2, PARA2_IN0MODE, 3, "SAVE-VTHD->RAM", 3);
  if (effect == In0::InsertTeach) {
    // Inserted once: a repeated identification must not add it again.
    int count = 0;
    GetNumListItems(pPara2, PARA2_IN0MODE, &count);
    if (count <= 5) InsertListItem(pPara2, PARA2_IN0MODE, 5, "TEACH IN0 L/H", 5);
  }
}

void ApplyRow(const Row& row) {
  ShowDescription(row.info.lines.data());
  ApplyModeTexts(row.fx.mode);
  ApplyModeSwitch(row.fx.modeSwitch);
  SetCtrlAttribute(pPara2, PARA2_HWMODE, ATTR_DIMMED, row.fx.hardwareRing == Ring::Dimmed ? 1 : 0);
  ApplyTarget(row.fx.target);
  ApplyIn0(row.fx.in0);
  HWTYPE = row.fx.hwFamily;
  pixB = 1;
  pixE = ccdvirtpixel;
}

void SetDisplayPrecision(int length, int tolerances) {
  SetCtrlAttribute(pPA, MAIN_LENGTH, ATTR_PRECISION, length);
  SetCtrlAttribute(pPA, MAIN_TOL_UP, ATTR_PRECISION, tolerances);
  SetCtrlAttribute(pPA, MAIN_TOL_LO, ATTR_PRECISION, tolerances);
}

// Rule B: trigger controls and OUT-MODE follow firmware 3.16; rule A keeps
// OUT-MODE dimmed in any case.
void ApplyFirmwareRule(bool ruleA) {
  int dimmed = softversion >= 316 ? 0 : 1;
  SetCtrlAttribute(pPara1, PARA1_INTRGMODE, ATTR_DIMMED, dimmed);
  SetCtrlAttribute(pPara1, PARA1_TRGPIX, ATTR_DIMMED, dimmed);
  SetCtrlAttribute(pPara1, PARA1_OUTMODE, ATTR_DIMMED, ruleA ? 1 : dimmed);
  SetCtrlAttribute(pPA, MAIN_DARKPIX, ATTR_DIMMED, dimmed);
}

void ApplyGroup() {
  switch (ccdtype) {
    case 1:
    case 2:
    case 3:
      SetDisplayPrecision(3, 3);
      ApplyFirmwareRule(ccdtype == 1);
      ADCMAX = adcmax == 1024 ? 1024 : 256;
      return;
    case 4:
    case 101:
    case 102:
    case 103:
    case 104:
      SetDisplayPrecision(ccdtype == 4 ? 3 : 2, ccdtype == 4 ? 3 : 2);
      ApplyFirmwareRule(false);
      ADCMAX = adcmax == 256 ? 256 : 1024;
      return;
    default: {
      static const std::string blank(25, ' ');
      const char* lines[4] = {"No information avialable!", blank.c_str(), blank.c_str(), blank.c_str()};
      ShowDescription(lines);
      SetCtrlAttribute(pPara2, PARA2_HWMODE, ATTR_DIMMED, 1);
      SetDisplayPrecision(3, 2);
      pixB = 1;
      pixE = ccdvirtpixel;
      ADCMAX = 1024;
      HWTYPE = 1;
    }
  }
}

void ReadRawFields() {
  ccdtype = ReadBufWord(4);
  ccdmaxpixel = ReadBufWord(6);
  ccdresolution = ReadBufWord(8);
  pcbtype = ReadBufWord(10);
  ccdvirtpixel = ReadBufWord(12);
  ccdsubpixel = ReadBufWord(14);
  ccdpixB = ReadBufWord(16);
  ccdpixE = ReadBufWord(18);
  softversion = ReadBufWord(20);
  hwtype = ReadBufWord(22);
  adcmax = ReadBufWord(24);
}

void FillXArray() {
  int factor = XArrayFactor(ccdvirtpixel);
  if (factor == 0) {
    factor = 4;
    ccdvirtpixel = 1024;
  }
  for (std::size_t i = 0; i < xArray.size(); ++i) xArray[i] = static_cast<double>(i) * factor;
}

}  // namespace

void SetHardwareDefaults() {
  ccdtype = ccdmaxpixel = ccdresolution = pcbtype = ccdsubpixel = ccdpixB = ccdpixE = adcmax = 0;
  ccdvirtpixel = 4096;
  hwtype = 80;
  pixB = 1;
  pixE = 1024;
  ADCMAX = 255;
  HWTYPE = 0;
  softversion = 0;
  for (std::size_t i = 0; i < xArray.size(); ++i) xArray[i] = 4.0 * static_cast<double>(i);
}

int XArrayFactor(std::uint16_t virtpixel) {
  for (const FactorEntry& e : kFactors)
    if (e.pixels == virtpixel) return e.factor;
  return 0;
}

const CatalogueRow* FindCatalogueRow(std::uint16_t type, std::uint16_t hw, std::uint16_t version) {
  const Row* row = FindRow(type, hw, version);
  return row ? &row->info : nullptr;
}

std::int32_t GetHARDWAREInfo() {
  parameter.cmd = 10;
  parameter.arg = 0;
  FillTxBuf(10, 0, pp.data());
  FlushOutQ(rs232port);
  FlushInQ(rs232port);
  rx_flag = 0;
  ComWrt(rs232port, szWriteBuf.data(), static_cast<int>(kFrameSize));
  double t0 = Timer();
  for (;;) {
    ProcessSystemEvents();
    if (Timer() - t0 > TIMEOUT) {
      SetStatus("Timeout-RS-232...");
      return 0;
    }
    if (rx_flag != 0) break;
  }
  if (rx_flag != 1) return 0;
  ReadRawFields();
  if (ReadBufWord(2) != 10) return 0;
  SetAxisScalingMode(pPA, MAIN_GRAPH_VIDEO, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
  SetAxisScalingMode(pPA, MAIN_GRAPH_SPARE, VAL_XAXIS, VAL_MANUAL, 1.0, 256.0);
  FillXArray();
  if (const Row* row = FindRow(ccdtype, hwtype, softversion)) ApplyRow(*row);
  ApplyGroup();
  return 1;
}

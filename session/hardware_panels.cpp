// The catalogue's panel effects.
#include "session/hardware_panels.h"

#include <string>

#include "com232/handshake.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// Writes exactly four description lines, so the array must hold at least four entries.
void ShowDescription(const char* const* lines) {
  for (int i = 0; i < 4; ++i) ReplaceTextBoxLine(Session().pCalib, CALIB_DESCR, i, lines[i]);
}

// Any value other than Gain or Digital leaves the switch texts unchanged.
void ApplyModeTexts(ModeTexts mode) {
  if (mode == ModeTexts::Gain) {
    SetCtrlAttribute(Session().pCalib, CALIB_OPMODE, ATTR_ON_TEXT, "HIGH CCD-GAIN");
    SetCtrlAttribute(Session().pCalib, CALIB_OPMODE, ATTR_OFF_TEXT, "LOW CCD-GAIN");
  } else if (mode == ModeTexts::Digital) {
    SetCtrlAttribute(Session().pCalib, CALIB_OPMODE, ATTR_ON_TEXT, "DIGITAL-COMPARATION-MODE");
    SetCtrlAttribute(Session().pCalib, CALIB_OPMODE, ATTR_OFF_TEXT, "ANALOG-DIGITAL-CONV.-MODE");
  }
}

void ApplyModeSwitch(ModeSwitch effect) {
  if (effect == ModeSwitch::Keep) return;
  // Enabled undims the switch; every other effect except Keep dims it, and DimmedSet0 also sets it
  // to 0.
  SetCtrlAttribute(Session().pCalib, CALIB_OPMODE, ATTR_DIMMED, effect == ModeSwitch::Enabled ? 0 : 1);
  if (effect == ModeSwitch::DimmedSet0) SetCtrlVal(Session().pCalib, CALIB_OPMODE, 0);
}

void ApplyTarget(TargetSwitch effect) {
  switch (effect) {
    case TargetSwitch::Keep: return;
    case TargetSwitch::Set2Dimmed: SetCtrlVal(Session().pPara2, PARA2_TARGET, 2); break;
    case TargetSwitch::Set1Enabled: SetCtrlVal(Session().pPara2, PARA2_TARGET, 1); break;
    case TargetSwitch::Set2Enabled: SetCtrlVal(Session().pPara2, PARA2_TARGET, 2); break;
    default: break;
  }
  // Only Set2Dimmed and DimmedKept dim the target; DimmedKept reaches this line through the
  // default branch, so the value stays and only the dimming changes.
  bool dimmed = effect == TargetSwitch::Set2Dimmed || effect == TargetSwitch::DimmedKept;
  SetCtrlAttribute(Session().pPara2, PARA2_TARGET, ATTR_DIMMED, dimmed ? 1 : 0);
}

void ApplyIn0(In0Item effect) {
  if (effect == In0Item::SaveEE) ReplaceListItem(Session().pPara2, PARA2_IN0MODE, 3, "SAVE-VTHD->EE", 3);
  if (effect == In0Item::SaveRAM) ReplaceListItem(Session().pPara2, PARA2_IN0MODE, 3, "SAVE-VTHD->RAM", 3);
  if (effect == In0Item::InsertTeach) {
    // Inserted once: a repeated identification must not add it again.
    int count = 0;
    GetNumListItems(Session().pPara2, PARA2_IN0MODE, &count);
    // With at most five items the teach item goes in at index 5; once it is there the list holds
    // six and the check skips it.
    if (count <= 5) InsertListItem(Session().pPara2, PARA2_IN0MODE, 5, "TEACH IN0 L/H", 5);
  }
}

// The description, mode texts, mode switch, hardware ring, target and IN0 items are applied in
// this order, all from the same catalogue row.
void ApplyRow(const CatalogueEntry& row) {
  ShowDescription(row.info.lines.data());
  ApplyModeTexts(row.fx.mode);
  ApplyModeSwitch(row.fx.modeSwitch);
  SetCtrlAttribute(Session().pPara2, PARA2_HWMODE, ATTR_DIMMED,
                   row.fx.hardwareRing == HardwareRing::Dimmed ? 1 : 0);
  ApplyTarget(row.fx.target);
  ApplyIn0(row.fx.in0);
}

void SetDisplayPrecision(int length, int tolerances) {
  SetCtrlAttribute(Session().pPA, MAIN_LENGTH, ATTR_PRECISION, length);
  SetCtrlAttribute(Session().pPA, MAIN_TOL_UP, ATTR_PRECISION, tolerances);
  SetCtrlAttribute(Session().pPA, MAIN_TOL_LO, ATTR_PRECISION, tolerances);
}

// Rule B: trigger controls and OUT-MODE follow firmware 3.16; rule A keeps
// OUT-MODE dimmed in any case.
void ApplyFirmwareRule(bool ruleA) {
  // Firmware is compared as a whole number, e.g. 315 dims the controls and 316 enables them.
  int dimmed = Sensor().softversion >= 316 ? 0 : 1;
  SetCtrlAttribute(Session().pPara1, PARA1_INTRGMODE, ATTR_DIMMED, dimmed);
  SetCtrlAttribute(Session().pPara1, PARA1_TRGPIX, ATTR_DIMMED, dimmed);
  // Rule A dims OUT-MODE whatever the firmware; otherwise it follows the same dimming as the
  // trigger controls.
  SetCtrlAttribute(Session().pPara1, PARA1_OUTMODE, ATTR_DIMMED, ruleA ? 1 : dimmed);
  SetCtrlAttribute(Session().pPA, MAIN_DARKPIX, ATTR_DIMMED, dimmed);
}

void ApplyGroup() {
  // Types 1 to 3 use three decimals everywhere, and only type 1 applies rule A.
  if (Sensor().ccdtype >= 1 && Sensor().ccdtype <= 3) {
    SetDisplayPrecision(3, 3);
    ApplyFirmwareRule(Sensor().ccdtype == 1);
  } else if (KnownCcdGroup(Sensor().ccdtype)) {
    // In the known group, type 4 keeps three decimals and every other type uses two.
    SetDisplayPrecision(Sensor().ccdtype == 4 ? 3 : 2, Sensor().ccdtype == 4 ? 3 : 2);
    ApplyFirmwareRule(false);
  } else {
    // Static, so the c_str pointers stay valid for the lines array.
    static const std::string blank(25, ' ');
    const char* lines[4] = {"No information avialable!", blank.c_str(), blank.c_str(), blank.c_str()};
    ShowDescription(lines);
    SetCtrlAttribute(Session().pPara2, PARA2_HWMODE, ATTR_DIMMED, 1);
    // Unknown types get the placeholder text, a dimmed hardware ring and mixed precision; the
    // firmware rule is not applied, so those controls keep their earlier state.
    SetDisplayPrecision(3, 2);
  }
}

}  // namespace

std::int32_t GetHARDWAREInfo() {
  // Any result other than 1 returns 0 before any axis or panel is touched.
  if (ReadHardwareReply() != 1) return 0;
  // The video graph's x axis takes the scale as reported, before an
  // unlisted scale is replaced for xArray.
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_VIDEO, VAL_XAXIS, VAL_MANUAL, 1.0, Sensor().ccdvirtpixel);
  // The spare graph always spans 1 to 256.
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_SPARE, VAL_XAXIS, VAL_MANUAL, 1.0, 256.0);
  FillXArray();
  const CatalogueEntry* row = FindCatalogueEntry(Sensor().ccdtype, Sensor().hwtype, Sensor().softversion);
  if (row != nullptr) ApplyRow(*row);
  // Called even when no row matches, with a null row.
  ApplyHardwareLimits(row);
  // Runs last, so for an unknown type its placeholder description replaces any description already
  // shown.
  ApplyGroup();
  return 1;
}

#include "shell/transfer_target.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"

std::int32_t target = RAM;

void SelectRamTarget() {
  target = RAM;
  SetCtrlVal(pPA, MAIN_RAM, 1);
  SetCtrlVal(pPA, MAIN_EEPROM, 0);
  SetCtrlVal(pPA, MAIN_FILE, 0);
}

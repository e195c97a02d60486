/*
 * Sets the SEND/GET target to RAM, both in the session and on the main panel's switches.
 */
#include "shell/transfer_target.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


void SelectRamTarget() {
  Session().target = RAM;
  SetCtrlVal(Session().pPA, MAIN_RAM, 1);
  SetCtrlVal(Session().pPA, MAIN_EEPROM, 0);
  SetCtrlVal(Session().pPA, MAIN_FILE, 0);
}

/*
 * Keeps the one installed right-click help handler, which ShowHelp forwards to. It also hides the
 * help boxes on the main and connection panels at a fixed place, with their placeholder texts.
 */
#include "shell/help.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {
HelpHandler help_handler = nullptr;
}

void SetHelpHandler(HelpHandler handler) { help_handler = handler; }

void ShowHelp(int panel, int control) {
  // Until a handler is installed, a right click does nothing.
  if (help_handler != nullptr) help_handler(panel, control);
}

void ParkHelpBoxes() {
  for (int box : {MAIN_HELP1, MAIN_HELP2}) {
    // Both main help boxes rest at left 10, top 110, hidden.
    SetCtrlAttribute(Session().pPA, box, ATTR_LEFT, 10);
    SetCtrlAttribute(Session().pPA, box, ATTR_TOP, 110);
    SetCtrlAttribute(Session().pPA, box, ATTR_VISIBLE, 0);
  }
  ResetTextBox(Session().pPA, MAIN_HELP1, "HELPTEXT1");
  ResetTextBox(Session().pPA, MAIN_HELP2, "HELPTEXT2");
  SetCtrlAttribute(Session().pConn, CONN_HELP, ATTR_VISIBLE, 0);
  ResetTextBox(Session().pConn, CONN_HELP, "HELPTEXT3");
}

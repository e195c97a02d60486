// Panel handles and the child-panel switch.
#include "shell/panel_handles.h"

#include <array>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/session_state.h"


namespace {

// Holds a pointer to the session's handle field, so the table reads whatever handle the panel has
// when it is used.
struct ChildToggle {
  int toggle;
  std::int32_t* panel;
};
const std::array<ChildToggle, 4> kChildToggles = {{{MAIN_TOGG_PARA1, &Session().pPara1},
                                                   {MAIN_TOGG_PARA2, &Session().pPara2},
                                                   {MAIN_TOGG_REC, &Session().pRec},
                                                   {MAIN_TOGG_CALIB, &Session().pCalib}}};

}  // namespace

void SelectChildPanel(int toggle) {
  // The first pass switches off and hides every child except the chosen one, before the chosen one
  // is shown.
  for (const ChildToggle& t : kChildToggles) {
    if (t.toggle == toggle) continue;
    SetCtrlVal(Session().pPA, t.toggle, 0);
    HidePanel(*t.panel);
  }
  for (const ChildToggle& t : kChildToggles) {
    if (t.toggle != toggle) continue;
    int left = 0, top = 0;
    GetPanelAttribute(*t.panel, ATTR_LEFT, &left);
    GetPanelAttribute(*t.panel, ATTR_TOP, &top);
    // The panel is placed again at its own current position before it is shown.
    SetPanelPos(*t.panel, top, left);
    // The chosen toggle is set on even if the click turned it off. A toggle not in the table
    // leaves every child hidden.
    SetCtrlVal(Session().pPA, t.toggle, 1);
    DisplayPanel(*t.panel);
  }
}

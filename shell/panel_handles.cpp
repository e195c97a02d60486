// Panel handles and the child-panel switch.
#include "shell/panel_handles.h"

#include <array>

#include "platform/ui.h"
#include "resources/qx_uir.h"

std::int32_t pPA = 0;
std::int32_t pPara1 = 0;
std::int32_t pPara2 = 0;
std::int32_t pRec = 0;
std::int32_t pCalib = 0;
std::int32_t pConn = 0;

namespace {

struct ChildToggle {
  int toggle;
  std::int32_t* panel;
};
const std::array<ChildToggle, 4> kChildToggles = {{{MAIN_TOGG_PARA1, &pPara1},
                                                   {MAIN_TOGG_PARA2, &pPara2},
                                                   {MAIN_TOGG_REC, &pRec},
                                                   {MAIN_TOGG_CALIB, &pCalib}}};

}  // namespace

void SelectChildPanel(int toggle) {
  for (const ChildToggle& t : kChildToggles) {
    if (t.toggle == toggle) continue;
    SetCtrlVal(pPA, t.toggle, 0);
    HidePanel(*t.panel);
  }
  for (const ChildToggle& t : kChildToggles) {
    if (t.toggle != toggle) continue;
    int left = 0, top = 0;
    GetPanelAttribute(*t.panel, ATTR_LEFT, &left);
    GetPanelAttribute(*t.panel, ATTR_TOP, &top);
    SetPanelPos(*t.panel, top, left);
    SetCtrlVal(pPA, t.toggle, 1);
    DisplayPanel(*t.panel);
  }
}

#include "shell/sensor_buttons.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"

void DimmButtons(std::uint16_t flag) {
  int dimmed = flag > 1 ? 1 : flag;
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_SEND, MAIN_GET, MAIN_RESET})
    SetCtrlAttribute(pPA, control, ATTR_DIMMED, dimmed);
  SetCtrlAttribute(pPara2, PARA2_TEACH, ATTR_DIMMED, dimmed);
}

/*
 * Dims or enables the six sensor-command buttons as one group, and lets a start-up hold defer that
 * choice. While the hold is on, DimmButtons only records the latest decision. ReleaseSensorButtons
 * then applies that decision or, if none came, restores each button's dimmed state as saved when
 * the hold began.
 */
#include "shell/sensor_buttons.h"

#include <array>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

struct Button {
  const std::int32_t* panel;
  int control;
};

// These are pointers to the handles inside the session, not copies, so a table built before the
// panels load still reads the handles loaded later.
const std::array<Button, 6> kButtons = {{{&Session().pPA, MAIN_RUN},
                                         {&Session().pPA, MAIN_VIDEO},
                                         {&Session().pPA, MAIN_SEND},
                                         {&Session().pPA, MAIN_GET},
                                         {&Session().pPA, MAIN_RESET},
                                         {&Session().pPara2, PARA2_TEACH}}};

bool held = false;
bool decided = false;
int decision = 0;
std::array<int, kButtons.size()> dimmedBeforeHold{};

void SetAll(int dimmed) {
  for (const Button& b : kButtons) SetCtrlAttribute(*b.panel, b.control, ATTR_DIMMED, dimmed);
}

}  // namespace

void DimmButtons(std::uint16_t flag) {
  // Any flag above 1 becomes 1, so for example 5 dims the buttons just as 1 does.
  const int dimmed = flag > 1 ? 1 : flag;
  if (held) {
    decided = true;
    decision = dimmed;
    return;
  }
  SetAll(dimmed);
}

void HoldSensorButtons() {
  for (std::size_t i = 0; i < kButtons.size(); ++i)
    GetCtrlAttribute(*kButtons[i].panel, kButtons[i].control, ATTR_DIMMED, &dimmedBeforeHold[i]);
  SetAll(1);
  held = true;
  // A decision left over from an earlier hold is dropped, so the release applies only what happens
  // during this hold.
  decided = false;
}

void ReleaseSensorButtons() {
  if (!held) return;
  held = false;
  if (decided) {
    SetAll(decision);
    return;
  }
  for (std::size_t i = 0; i < kButtons.size(); ++i)
    SetCtrlAttribute(*kButtons[i].panel, kButtons[i].control, ATTR_DIMMED, dimmedBeforeHold[i]);
}

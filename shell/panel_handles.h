// Handles of the six panels, loaded at start-up from the resource file, and
// the child-panel switch every module may need (the four child panels share
// one area of the main panel; one is shown at a time).
#pragma once

#include <cstdint>


constexpr const char* kResourceFile = "M-OPT-QX-VuzidE316.uir";

// Shows the child panel of one of the main panel's four toggles (its toggle
// on, the other toggles off and their panels hidden).
void SelectChildPanel(int toggle);

// Right-click help: every control callback hands its right click to
// ShowHelp.  The texts, their places and the firmware they depend on belong
// to the application, which installs the handler at start-up; until then a
// right click shows nothing.
#pragma once

using HelpHandler = void (*)(int panel, int control);

void SetHelpHandler(HelpHandler handler);
void ShowHelp(int panel, int control);
// The help boxes hidden at their resting place with their placeholder texts.
void ParkHelpBoxes();

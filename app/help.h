// Context help (right click shows or hides a help box next to the control)
// and the tooltips of the controls.
#pragma once

// Makes ShowHelp show the texts of this table.
void InstallHelpTexts();
void InstallToolTips();

int CC_HelpText1(int panel, int control, int event, void* data, int e1, int e2);
int CC_HelpText2(int panel, int control, int event, void* data, int e1, int e2);
int CC_HelpText3(int panel, int control, int event, void* data, int e1, int e2);

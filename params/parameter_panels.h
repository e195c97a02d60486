// The parameter panels: the only two places where the panels and the
// parameter record meet (GetPanelValues before a send, SetPanelValues after
// a read, with the range rules), and the callbacks that keep dependent
// controls consistent while the operator edits.
#pragma once

#include <cstdint>

#include "com232/parameter.h"
#include "params/panel_values.h"  // ReadPanelValues and the calibration fields

void GetPanelValues();
void SetPanelValues();
// Applies the range rules to the record (part of SetPanelValues).
void ApplyRangeRules();


// Dependent controls shared with start-up.
void ShowAnalogControls(bool visible);
void DimToleranceFields(std::int32_t hardwareMode);
void DimTriggerControls(bool dimmed);
// Receiver-mode rule for the long-range family (ccdtype above 100).
void ApplyReceiverMode(std::int32_t opMode, std::int32_t thdMode);

int CC_DROPevalmode(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPpolarity(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPoutmode(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPaverage(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPzoomMode(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROP_FilterType(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROP_TrigMode(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMtrgPix(int panel, int control, int event, void* data, int e1, int e2);
int CC_SLIDEpower(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPintrgMode(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPhardware(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPanaMode(int panel, int control, int event, void* data, int e1, int e2);
int CC_BINSWopmode(int panel, int control, int event, void* data, int e1, int e2);

// Reading the parameter record from the panels' controls, without changing
// anything else: what GetPanelValues and the marks of unsent edits share.
#pragma once

#include <cstdint>

#include "com232/parameter.h"
#include "com232/parameter_fields.h"

// The reading half of GetPanelValues: every field that has a control takes
// the control's value in `record`, the others keep theirs.  Nothing else
// changes (GetPanelValues also refreshes the band and threshold lines).
void ReadPanelValues(ParameterRecord& record);

// The handle of the panel a field's control is on (0 for none).
std::int32_t PanelOf(ParaPanel panel);

// Slope and offset fields <-> record words, truncated toward zero, low 32 bits kept.
std::uint32_t SlopeWordFromField(double slope);
std::uint32_t OffsetWordFromField(double offset);

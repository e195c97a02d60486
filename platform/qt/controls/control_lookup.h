// Finding a loaded control again by its panel handle and number.
//
// A callback may discard the panel of the control that sent the event, so
// whoever goes on after a callback (the release after the left click, the
// commit after the value change) looks the control up again instead of
// keeping a pointer.  The registry of loaded panels (panels/panel.h) holds
// the controls and answers this; it is declared here, below the panels, so
// the controls need not know what a panel is.
#pragma once

namespace qx::ui {

class Control;

// The control, or null when there is no such panel (any more) or no such
// control on it.
Control* controlAt(int panel, int control);

}  // namespace qx::ui

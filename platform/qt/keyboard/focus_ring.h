// The focus ring: a frame around the control that has the keyboard focus,
// drawn over the panel, so the operator sees where Space, Enter or typing
// will go.  It shows while the operator works with the keyboard (from the
// first key pressed in a panel window) and hides at the next mouse press,
// as a mouse user sees the control under the pointer anyway.  It follows the
// focus from control to control and panel to panel.
#pragma once

class QWidget;

namespace qx::ui {

// Installed by initToolkit, removed by shutDownToolkit.
void startFocusRing();
void stopFocusRing();

// The operator's latest press was a key (true) or a mouse button (false).
void setFocusRingKeyboard(bool keyboard);

// The ring's widget while it is shown, else null (tests, screenshots).
QWidget* focusRing();

}  // namespace qx::ui

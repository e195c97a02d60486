// The large view of the measured value: a window of its own with the value
// in digits several times the main panel's, white on black, and the
// tolerance state as a word ("OK", "NOK - ABOVE", "NOK - BELOW") on a strip
// whose colour differs in brightness as well as in hue (white on dark green,
// black on yellow), so the state reads without telling red from green: for a
// screen magnifier, or a display seen from across the line.
#pragma once

#include <cstdint>

#include "display/displays.h"

// Loads the view's window, hidden; false when the panel file lacks it.
bool LoadLargeView(const char* panelFile);
void DiscardLargeView();
int LargeViewPanel();

// What the state strip says and its colours, for a value against a band.
struct LargeState {
  const char* text;
  int textColor;
  int background;
};
LargeState LargeStateOf(const ToleranceBand& band, std::uint16_t value);

// Puts a measured value and its state into the view while it is shown
// (the view takes every measured frame from the acquisition: it costs
// nothing while hidden).
void ShowLargeValue(const ToleranceBand& band, std::uint16_t value);

// The main panel's LARGE toggle, the window's CLOSE button (a way out for
// the keyboard) and its own close button.
int CC_TOGGBTN_Large(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int CC_BTNLargeClose(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int CC_PANEL_Large(int panel, int event, void* callbackData, int eventData1, int eventData2);

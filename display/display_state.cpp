/*
 * Hands out the one DisplayState, built on the first call.
 */
#include "display/display_state.h"

DisplayState& Displays() {
  static DisplayState displays;
  return displays;
}

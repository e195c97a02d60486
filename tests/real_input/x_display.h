// A private X display for the tests of this folder, and xdotool to act on
// it as a person does: real X events from the X server's test input, the
// same as from a mouse and a keyboard.
//
// The tests need the packages xvfb and xdotool (scripts/setup.sh installs
// them).  Without them the tests are skipped and say why; in CI (CI=true)
// they fail instead.
#pragma once

#include <string>
#include <vector>

namespace xtest {

// Starts Xvfb on a free display and points DISPLAY at it.  Returns an
// empty string on success, else why the display cannot be had.
std::string StartDisplay();
void StopDisplay();

// Runs xdotool and waits for it without processing events: everything it
// does reaches the program as one batch, as from a remote desktop or a
// tool that presses and releases at once.
bool Xdo(const std::vector<std::string>& args);
// Runs xdotool while the program processes events: input arriving in real
// time, as a person gives it (with xdotool's own "sleep" between steps).
// In a test body this runs in the operator fiber (operator_fiber.h).
bool XdoLive(const std::vector<std::string>& args);

}  // namespace xtest

// Starts the Qt toolkit under the platform layer: creates the QApplication
// (unless the program made one) and installs the clock's hooks, so that
// ProcessSystemEvents runs Qt's events and, when idle on the real clock,
// sleeps until Qt or a serial line has something (at most the clock's wait).
//
// The launcher calls initToolkit first thing and shutDownToolkit last; test
// programs call initToolkit() before they load panels and shutDownToolkit()
// from a global test environment's TearDown.
#pragma once

namespace qx::ui {

// argc and argv must stay valid as long as the application runs (Qt keeps
// references); main's own arguments do.
void initToolkit(int& argc, char** argv);
// For tests: no arguments.
void initToolkit();

// Discards the panels still loaded and destroys the application made by
// initToolkit.  Call it before main returns: Qt cannot be taken down safely
// once static destruction has begun.
void shutDownToolkit();

}  // namespace qx::ui

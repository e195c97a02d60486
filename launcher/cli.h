// The command line without a window: `M-OPT-QX-Vizoz --port DEVICE ...`
// runs one verb against the sensor over the program's own code, with its
// panels loaded but never shown and no display needed, and exits with the
// codes of cli_options.h.
#pragma once

namespace qx::cli {

// True when the arguments ask for it (they name --port).
bool Wanted(int argc, char** argv);
// Parses, starts, connects, runs the verb and shuts down; the exit code.
int Run(int argc, char** argv);

}  // namespace qx::cli

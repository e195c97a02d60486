// The command line's connection: the program started without a window,
// the sensor's device opened at the chosen baud rate and the program's own
// handshake run; its outcome as an exit code with a message.
#pragma once

#include <string>

#include "launcher/cli_options.h"

namespace qx::cli {

// "M-OPT-QX-Vizoz: <text>" on standard error.
void Say(const std::string& text);

// Starts the program without a window (kCannotStart when its panel file is
// missing).  Call once, before Connect.
int StartHeadless();
// Opens the device of `options` and identifies the sensor: kOk, kBadPort,
// kSilentSensor or kRefusedSensor, each but kOk said on standard error.
int Connect(const Options& options);
// The device as the messages name it.
const std::string& DeviceName();
// Closes the port and discards the panels.
void Finish();

}  // namespace qx::cli

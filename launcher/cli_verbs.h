// The verbs of the command line, each over the program's own exchanges and
// file code, once the sensor is connected.  Each returns its exit code and
// says on standard error what went wrong; results go to standard output
// (or to the file named).
#pragma once

#include "launcher/cli_options.h"

namespace qx::cli {

int Identify();
int Get(const Options& options);
int Send(const Options& options);
int Compare(const Options& options);
int Record(const Options& options);
int Video(const Options& options);
// RUN published to an MQTT broker (cli_publish.cpp).
int Publish(const Options& options);
// The station service (cli_serve.cpp).
int Serve(const Options& options);

}  // namespace qx::cli

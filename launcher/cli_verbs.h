// The verbs of the command line, each over the program's own exchanges and
// file code, once the sensor is connected.  Each returns its exit code and
// says on standard error what went wrong; results go to standard output
// (or to the file named).
#pragma once

#include "com232/parameter.h"
#include "launcher/cli_options.h"

namespace qx::cli {

// Both sets of the EEPROM or RAM into `into`: kOk or kSilentSensor (said).
int ReadBothSets(bool eeprom, ParameterRecord& into);

int Identify();
int Get(const Options& options);
int Send(const Options& options);
int Compare(const Options& options);
int Record(const Options& options);
int Video(const Options& options);
// A type-1 gauge study in RUN (cli_study.cpp).
int Study(const Options& options);
// RUN published to an MQTT broker (cli_publish.cpp).
int Publish(const Options& options);
// The station service (cli_serve.cpp).
int Serve(const Options& options);

}  // namespace qx::cli

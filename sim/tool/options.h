// Command line of qx-sensor-sim: which sensor to be, where to link the
// pseudo-terminal, which faults to show.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/config.h"
#include "sim/core/faults.h"

namespace qxsim::tool {

struct Options {
  std::string link;          // path of the symbolic link to the pty
  std::string control;       // named pipe of run-time commands; empty: none
  Config config;
  std::vector<Fault> faults;
  double seconds = 0.0;      // stop by itself after this long; 0: never
  bool log = false;          // print each received frame to stderr
  bool help = false;
  bool version = false;
};

struct Parsed {
  std::optional<Options> options;  // empty on error
  std::string error;
};

// Arguments without the program name.
Parsed parseOptions(std::span<const std::string_view> args);
std::string helpText();

}  // namespace qxsim::tool

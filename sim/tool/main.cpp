// qx-sensor-sim: serves a virtual sensor on a pseudo-terminal linked to the
// path given with --link, until SIGINT/SIGTERM or --seconds.
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "sim/tool/options.h"
#include "sim/tool/server.h"

namespace {

// Global so that the signal handler can reach it. The server reads the same atomic flags.
qxsim::tool::Controls controls;

// The handler only sets flags. SIGINT, SIGTERM and SIGHUP all end up here as a stop.
void onSignal(int signal) {
  if (signal == SIGUSR1)
    controls.pullCable = true;
  else if (signal == SIGUSR2)
    controls.plugCable = true;
  else
    controls.stop = true;
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // sa_flags is zero, so there is no SA_RESTART. Ignoring SIGPIPE makes a write with no reader
  // fail with an error instead of ending the process.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaction(s, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const qxsim::tool::Parsed parsed = qxsim::tool::parseOptions(args);
  if (!parsed.options) {
    std::cerr << "qx-sensor-sim: " << parsed.error << "\n(see --help)\n";
    // Exit status 2 marks a wrong command line, as the help text states.
    return 2;
  }
  // --help wins over --version when both are given.
  if (parsed.options->help) {
    std::cout << qxsim::tool::helpText();
    return 0;
  }
  if (parsed.options->version) {
    std::cout << "qx-sensor-sim " << QX_VERSION << "\n";
    return 0;
  }
  installHandlers();
  qxsim::tool::Server server(*parsed.options, controls);
  return server.run();
}

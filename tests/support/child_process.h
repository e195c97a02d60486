// Programs run as child processes of a test.  RunChild runs one to its end
// with exactly the environment given, as the user running the tests or as
// an ordinary user (nobody) when the tests run as root, and collects its
// exit status and what it printed.  SpawnChild starts one beside the test
// with the test's own environment; ReapChild waits a bounded time for it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// argv[0] is the program's path.  env holds "NAME=value" entries; nothing
// else is passed (no DISPLAY, no QT_QPA_PLATFORM unless given).
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     bool asOrdinaryUser = false);

// The user and group an ordinary-user child runs as: nobody when the tests
// run as root, else the tests' own user.
unsigned OrdinaryUid();
unsigned OrdinaryGid();

// Starts argv (argv[0] is the program's path) with the test's environment;
// its standard error goes to errFile when one is given.  -1 when it could
// not be started.
pid_t SpawnChild(std::vector<std::string> argv, const std::string& errFile = {});

// Waits up to `seconds` for the child to end; false, and the child killed,
// when it had not ended by then.
bool ReapChild(pid_t pid, double seconds);

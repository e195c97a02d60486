// Runs a program as a child process with exactly the environment given, as
// the user running the tests or as an ordinary user (nobody) when the tests
// run as root, and collects its exit status and what it printed.
#pragma once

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

// The operator timeline: actions at given times, delivered through event
// processing so that each one runs exactly where a real mouse or keyboard
// event would (nested inside a running loop, for example).
//
// Script format (one action a line, '#' starts a comment):
//   SECONDS ACTION ARGUMENTS
//   0.5  press main 4                 left click, then (toggle value), commit
//   1.0  set para2 "TEACH-VALUE field" 600
//   1.2  rightclick main 4
//   1.3  leftclick para2 "V-THD slider"
//   0    answer yes                   yes | no | ok | cancel | file PATH
//   2.0  key main 3                   EVENT_KEYPRESS
//   3.0  snapshot /tmp/state.json
//   3.5  screenshot /tmp/main.png
//   3.6  screenshot /tmp/viewer.png "record viewer"   another window, by name or title
//   3.8  export main "roll graph" /tmp/roll.csv      a graph as .png, .svg or .csv
//   4.0  close                        EVENT_CLOSE of the main panel
// Seconds count from the start of the event loop.  Panels: main, para1,
// para2, rec, calib, conn.  Controls by number or by accessible name.
#pragma once

#include <string>
#include <vector>

namespace qx::timeline {

// Time between the left click and the rest of a press (mouse down to up).
constexpr double kPressDuration = 0.05;

struct Action {
  double at = 0;
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

// Parses a script.  On a syntax error returns false and describes it
// (with its line number) in *error.
bool parse(const std::string& text, std::vector<Action>* actions, std::string* error);
bool parseFile(const std::string& path, std::vector<Action>* actions, std::string* error);

// Schedules the actions on the clock, counting from the start of the event
// loop.  Answers at second 0 are queued at once, so they serve start-up popups.
void schedule(const std::vector<Action>& actions);

// Runs one action now (used by schedule and by tests); a press's release
// follows kPressDuration later on the clock.  Returns false with a message
// for an unknown panel, control or verb.
bool perform(const Action& action, std::string* error);

}  // namespace qx::timeline

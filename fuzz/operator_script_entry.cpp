// Fuzz target 6: the operator-script parser.  The input is the script.
// Checked: every action it accepts has a known verb with an allowed number
// of arguments and a time that is a finite number of seconds not below 0,
// and actions keep the order and line numbers of the script.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "platform/timeline.h"

namespace qx::fuzz {
namespace {

struct Verb {
  const char* name;
  std::size_t least, most;
};

// screenshot takes an optional window; export takes panel, graph and file.
constexpr Verb kVerbs[] = {{"press", 2, 2},     {"set", 3, 3},        {"rightclick", 2, 2},
                           {"leftclick", 2, 2}, {"answer", 1, 2},     {"key", 2, 3},
                           {"snapshot", 1, 1},  {"screenshot", 1, 2}, {"export", 3, 3},
                           {"close", 0, 0}};

bool Allowed(const qx::timeline::Action& a) {
  for (const Verb& v : kVerbs)
    if (a.verb == v.name) return a.args.size() >= v.least && a.args.size() <= v.most;
  return false;
}

}  // namespace

int OperatorScript(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<qx::timeline::Action> actions;
  std::string error;
  if (!qx::timeline::parse(text, &actions, &error)) {
    if (error.empty()) Broken("a refused script has no message");
    return 0;
  }
  int line = 0;
  for (const auto& a : actions) {
    if (!Allowed(a)) Broken("an action with an unknown verb or argument count was accepted");
    if (!std::isfinite(a.at) || a.at < 0) Broken("an action time that is no time was accepted");
    if (a.line <= line) Broken("actions out of script order");
    line = a.line;
  }
  return 0;
}

}  // namespace qx::fuzz

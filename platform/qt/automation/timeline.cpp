// The operator timeline: parsing, scheduling on the clock, performing.
#include "platform/timeline.h"

#include "platform/clock.h"
#include "platform/graph_export.h"
#include "platform/qt/controls/operator_actions.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace qx::timeline {
namespace {

// Argument counts (least, most) per verb.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& verbs() {
  // Built once and shared by parseLine, which checks argument counts, and perform, which
  // recognises the control verbs. The counts leave out the time and the verb: "set PANEL CONTROL
  // VALUE" has 3.
  static const std::map<std::string, std::pair<std::size_t, std::size_t>> v{
      {"press", {2, 2}},     {"set", {3, 3}},      {"rightclick", {2, 2}}, {"leftclick", {2, 2}},
      {"answer", {1, 2}},    {"key", {2, 3}},      {"snapshot", {1, 1}},   {"screenshot", {1, 2}},
      {"close", {0, 0}},     {"export", {3, 3}}};
  return v;
}

// Splits a line into words; "double quotes" group words, \" and \\ escape.
// '#' outside quotes starts a comment.
bool words(const std::string& line, std::vector<std::string>* out, std::string* why) {
  std::string word;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    if (quoted) {
      if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
        word += line[++i];
      else if (ch == '"')
        quoted = false;
      else
        word += ch;
      continue;
    }
    // A '#' inside quotes never gets here, because the quoted branch continues above.
    if (ch == '#') break;
    if (ch == '"') {
      // A quote also starts a word, so `a "" b` gives three words, the middle one empty, and ab"c
      // d" gives the single word abc d.
      quoted = inWord = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (inWord) out->push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (quoted) {
    *why = "unterminated quote";
    return false;
  }
  if (inWord) out->push_back(word);
  return true;
}

bool parseSeconds(const std::string& s, double* out) {
  std::istringstream in(s);
  in >> *out;
  // The whole word must be read and the result must not be negative: "1.5" passes, "1.5s" fails on
  // eof and "-2" fails the sign check.
  return in && in.eof() && *out >= 0;
}

bool checkAnswer(const std::vector<std::string>& args, std::string* why) {
  // The value is the word count the answer needs, including itself: only file takes a path.
  static const std::map<std::string, std::size_t> answers{
      {"yes", 1}, {"no", 1}, {"ok", 1}, {"cancel", 1}, {"file", 2}};
  auto it = answers.find(args[0]);
  if (it == answers.end()) {
    *why = "unknown answer '" + args[0] + "' (yes, no, ok, cancel, file PATH)";
    return false;
  }
  if (args.size() != it->second) {
    *why = it->second == 2 ? "answer file needs a path" : "answer " + args[0] + " takes no path";
    return false;
  }
  return true;
}

bool parseLine(const std::string& line, Action* action, std::string* why) {
  std::vector<std::string> w;
  if (!words(line, &w, why)) return false;
  // A blank line or a comment-only line succeeds with the verb left empty, and parse drops it.
  if (w.empty()) return true;
  if (!parseSeconds(w[0], &action->at)) {
    *why = "'" + w[0] + "' is not a time in seconds";
    return false;
  }
  if (w.size() < 2) {
    *why = "no action after the time";
    return false;
  }
  action->verb = w[1];
  action->args.assign(w.begin() + 2, w.end());
  auto it = verbs().find(action->verb);
  if (it == verbs().end()) {
    *why = "unknown action '" + action->verb + "'";
    return false;
  }
  const auto [least, most] = it->second;
  if (action->args.size() < least || action->args.size() > most) {
    *why = action->verb + " takes " + std::to_string(least) +
           (least == most ? "" : " to " + std::to_string(most)) + " arguments";
    return false;
  }
  // Only answer gets its words checked beyond their count.
  return action->verb != "answer" || checkAnswer(action->args, why);
}

qx::ui::Answer answerOf(const std::string& word) {
  using qx::ui::Answer;
  if (word == "yes") return Answer::Yes;
  if (word == "no") return Answer::No;
  if (word == "ok") return Answer::Ok;
  if (word == "file") return Answer::File;
  // Any word not matched above becomes Cancel.
  return Answer::Cancel;
}

// KEY: a number, a single character, or enter/esc/tab/space.
bool keyOf(const std::string& s, int* key) {
  static const std::map<std::string, int> named{{"enter", 13}, {"esc", 27}, {"tab", 9}, {"space", 32}};
  if (auto it = named.find(s); it != named.end()) return *key = it->second, true;
  // A single character maps to its byte code, so "5" is 53, not 5. Longer words are read as a
  // whole integer.
  if (s.size() == 1) return *key = static_cast<unsigned char>(s[0]), true;
  std::istringstream in(s);
  return (in >> *key) && in.eof();
}

std::string describe(const Action& a) {
  std::string s = "line " + std::to_string(a.line) + " (" + a.verb;
  for (const auto& arg : a.args) s += " " + arg;
  return s + ")";
}

// Panel and control of a control action.
bool target(const Action& a, int* panel, int* control, std::string* error) {
  *panel = qx::ui::panelByScriptName(a.args[0]);
  // A zero panel or control means the name was not found.
  if (!*panel) return *error = "unknown panel '" + a.args[0] + "'", false;
  *control = qx::ui::findControl(*panel, a.args[1]);
  if (!*control) return *error = "unknown control '" + a.args[1] + "' on " + a.args[0], false;
  return true;
}

bool report(const Action& a, qx::ui::Outcome o, std::string* error, qx::ui::Outcome* out = nullptr) {
  // The raw outcome is handed back before it is judged, so press can tell Done from Ignored.
  if (out) *out = o;
  using qx::ui::Outcome;
  if (o == Outcome::Ignored)
    std::cerr << "timeline " << describe(a) << ": control is dimmed or hidden, nothing happens\n";
  if (o == Outcome::Rejected) *error = "the control does not take that input";
  if (o == Outcome::NotFound) *error = "the control is gone";
  // A dimmed or hidden control counts as success after the warning. Only Done and Ignored return
  // true.
  return o == Outcome::Done || o == Outcome::Ignored;
}

// `verb` is the action's, or "release" for the second half of a press.
bool performOnControl(const Action& a, const std::string& verb, std::string* error,
                      qx::ui::Outcome* outcome = nullptr) {
  using namespace qx::ui;
  int panel = 0, control = 0;
  if (!target(a, &panel, &control, error)) return false;
  // Only release and leftclick pass the outcome on.
  if (verb == "release") return report(a, releaseControl(panel, control), error, outcome);
  if (verb == "leftclick") return report(a, leftClickControl(panel, control), error, outcome);
  if (verb == "rightclick") return report(a, rightClickControl(panel, control), error);
  if (verb == "set") return report(a, setControlValue(panel, control, a.args[2]), error);
  // The key verb without a KEY argument sends 13 (enter).
  int key = 13;
  if (a.args.size() > 2 && !keyOf(a.args[2], &key)) return *error = "bad key '" + a.args[2] + "'", false;
  return report(a, keyPressControl(panel, control, key), error);
}

void performScheduled(const Action& a) {
  std::string error;
  // A scheduled action has no caller waiting, so its failure is only logged.
  if (!perform(a, &error)) std::cerr << "timeline " << describe(a) << ": " << error << '\n';
}

// A press: the button goes down now and comes up kPressDuration later, as
// a mouse does, unless the press did not reach it.
bool press(const Action& a, std::string* error) {
  // The outcome starts as NotFound, so a failed lookup never counts as Done.
  qx::ui::Outcome down = qx::ui::Outcome::NotFound;
  if (!performOnControl(a, "leftclick", error, &down)) return false;
  // A press that was ignored is not followed by a release.
  if (down != qx::ui::Outcome::Done) return true;
  // The lambda holds its own copy of the action, because it runs after this call has returned.
  qx::clock::post(qx::clock::now() + kPressDuration, [a] {
    std::string upError;
    if (!performOnControl(a, "release", &upError))
      std::cerr << "timeline " << describe(a) << ": " << upError << '\n';
  });
  return true;
}

}  // namespace

bool parse(const std::string& text, std::vector<Action>* actions, std::string* error) {
  std::istringstream in(text);
  std::string line;
  std::vector<Action> out;
  // Lines are numbered from 1. The first bad line stops parsing and leaves *actions untouched.
  for (int number = 1; std::getline(in, line); ++number) {
    Action a;
    a.line = number;
    std::string why;
    if (!parseLine(line, &a, &why)) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (!a.verb.empty()) out.push_back(std::move(a));
  }
  *actions = std::move(out);
  return true;
}

bool parseFile(const std::string& path, std::vector<Action>* actions, std::string* error) {
  std::ifstream f(path);
  if (!f) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  return parse(text.str(), actions, error);
}

// Answers at time 0 are queued at once, before the event loop, so popups shown during start-up
// find them. Every other time counts from the start of the event loop, not from this call.
void schedule(const std::vector<Action>& actions) {
  std::vector<Action> later;
  for (const auto& a : actions) {
    if (a.verb == "answer" && a.at == 0)
      performScheduled(a);  // serves popups during start-up
    else
      later.push_back(a);
  }
  qx::clock::atEventLoopStart([later] {
    const double start = qx::clock::now();
    for (const auto& a : later) qx::clock::post(start + a.at, [a] { performScheduled(a); });
  });
}

bool perform(const Action& a, std::string* error) {
  std::string dummy;
  // The error argument may be null, in which case messages go to a local string.
  if (!error) error = &dummy;
  if (a.verb == "answer") {
    qx::ui::queueAnswer(answerOf(a.args[0]), a.args.size() > 1 ? a.args[1] : std::string());
    return true;
  }
  if (a.verb == "snapshot") {
    if (qx::ui::writeSnapshot(a.args[0])) return true;
    return *error = "cannot write " + a.args[0], false;
  }
  if (a.verb == "screenshot") {
    const bool written = a.args.size() > 1 ? qx::ui::screenshotWindow(a.args[0], a.args[1])
                                           : qx::ui::screenshot(a.args[0]);
    if (written) return true;
    return *error = "cannot write " + a.args[0] + (a.args.size() > 1 ? " of " + a.args[1] : ""), false;
  }
  if (a.verb == "export") {
    int panel = 0, control = 0;
    if (!target(a, &panel, &control, error)) return false;
    // ExportGraph returns 0 when the export succeeds.
    if (ExportGraph(panel, control, a.args[2].c_str()) == 0) return true;
    return *error = "cannot export to " + a.args[2] + " (a graph; .png, .svg or, with data, .csv)", false;
  }
  if (a.verb == "close") {
    const int main = qx::ui::panelByScriptName("main");
    if (!main) return *error = "no main panel", false;
    qx::ui::closePanel(main);
    return true;
  }
  if (a.verb == "press") return press(a, error);
  // Only leftclick, rightclick, set and key reach here. The size check keeps the panel and control
  // words in range for an action that did not come through parse.
  if (verbs().count(a.verb) && a.args.size() >= 2) return performOnControl(a, a.verb, error);
  *error = "unknown action '" + a.verb + "'";
  return false;
}

}  // namespace qx::timeline

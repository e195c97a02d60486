// Real and virtual clock, scheduled tasks and the event-processing pass.
#include "platform/clock.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace qx::clock {
namespace {

struct Scheduled {
  Ticks at;
  std::uint64_t seq;
  Task task;
};

struct State {
  bool isVirtual = false;
  Ticks virtualNow = 0;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
  std::vector<Scheduled> tasks;  // kept unsorted; small
  std::uint64_t nextSeq = 0;
  std::map<int, Source> sources;
  std::map<int, bool> readable;  // by source id: its fd was found readable
  Ticks lastLook = 0;             // when the fds were last looked at (a wait, the toolkit's pump)
  bool news = false;              // a descriptor was found readable since the sources were polled
  int nextSourceId = 1;
  ToolkitHooks hooks;
  bool quit = false;
  int quitCode = 0;
  std::vector<Task> loopStartHooks;
  std::uint64_t idleWaits = 0;
};

constexpr Ticks kNoWake = std::numeric_limits<Ticks>::max();

State& state() {
  static State s;
  return s;
}

Ticks realTicks() {
  auto elapsed = std::chrono::steady_clock::now() - state().realStart;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * kTicksPerSecond /
         1'000'000'000;
}

// Removes and returns the earliest due task, if any.
bool takeDueTask(Task& out) {
  auto& tasks = state().tasks;
  Ticks t = nowTicks();
  auto best = tasks.end();
  for (auto it = tasks.begin(); it != tasks.end(); ++it) {
    if (it->at > t) continue;
    if (best == tasks.end() || it->at < best->at || (it->at == best->at && it->seq < best->seq))
      best = it;
  }
  if (best == tasks.end()) return false;
  out = std::move(best->task);
  tasks.erase(best);
  return true;
}

bool runDueTasks() {
  bool any = false;
  Task task;
  while (takeDueTask(task)) {
    any = true;
    task();
  }
  return any;
}

bool pollSources() {
  state().news = false;
  bool any = false;
  // Copy the ids: a poll may add or remove sources (a callback closing a port).
  std::vector<int> ids;
  for (auto& [id, src] : state().sources) ids.push_back(id);
  for (int id : ids) {
    auto it = state().sources.find(id);
    if (it == state().sources.end() || !it->second.poll) continue;
    auto poll = it->second.poll;  // keep alive while it runs
    if (poll()) any = true;
  }
  return any;
}

// The earliest due time of the tasks, the sources and the toolkit, in
// seconds (kNever when none).
double nextDue() {
  double due = nextTaskTime();
  for (auto& [id, src] : state().sources)
    if (src.nextDue) due = std::min(due, src.nextDue());
  if (state().hooks.nextDue) due = std::min(due, state().hooks.nextDue());
  return due;
}

// Waits on the sources' descriptors when no toolkit is installed (tests of
// the serial layer).  With no descriptor and no limit there is nothing that
// could end the wait: it then sleeps one second at a time.
void defaultRealWait(double seconds) {
  std::vector<pollfd> fds;
  const double t = now();
  for (auto& [id, src] : state().sources)
    if (src.fd >= 0 && !(src.quietUntil && src.quietUntil() > t)) fds.push_back(pollfd{src.fd, POLLIN, 0});
  if (fds.empty()) {
    if (seconds >= kNever)
      std::this_thread::sleep_for(std::chrono::seconds(1));
    else
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(seconds * 1e6)));
    return;
  }
  // To the microsecond: a quiet line's wait ends just before its reply can
  // be complete, not up to a millisecond after.
  timespec limit{};
  if (seconds < kNever) {
    const auto us = static_cast<long>(std::ceil(std::max(0.0, seconds) * 1e6));
    limit = timespec{us / 1'000'000, (us % 1'000'000) * 1000};
  }
  if (::ppoll(fds.data(), fds.size(), seconds < kNever ? &limit : nullptr, nullptr) <= 0) return;
  for (const pollfd& p : fds)
    if (p.revents != 0) noteReadable(p.fd);
}

Ticks dueTicks(double due) { return due < kNever ? toTicks(due) : kNoWake; }

// The wait of a pass that found nothing to do: until activity or the
// earlier of the next due time and `wake`.
void idle(Ticks wake) {
  State& s = state();
  ++s.idleWaits;
  const Ticks until = std::min(dueTicks(nextDue()), wake);
  if (s.isVirtual) {
    s.virtualNow = until == kNoWake ? s.virtualNow + kVirtualStep : std::max(s.virtualNow + 1, until);
    return;
  }
  // Every source of activity wakes the wait early (toolkit events, serial
  // fds); with nothing due and no deadline it sleeps until one of them.
  double wait = kNever;
  if (until != kNoWake)
    wait = std::max(0.0, static_cast<double>(until - nowTicks()) / static_cast<double>(kTicksPerSecond));
  if (s.hooks.wait)
    s.hooks.wait(wait);
  else
    defaultRealWait(wait);
  noteLooked();
}

// One pass (see clock.h).
void pass(Ticks wake) {
  State& s = state();
  bool did = false;
  if (s.hooks.pump && s.hooks.pump()) did = true;
  if (pollSources()) did = true;
  if (runDueTasks()) did = true;
  // A quit asked for during this pass ends the loop now, not after the
  // next event (which may never come).
  if (did || s.quit) return;
  idle(wake);
  // What the wait found readable is taken in the same pass, so that the
  // loop that waited sees it when the pass returns.
  if (s.news && !s.isVirtual) pollSources();
}

}  // namespace

void useVirtualTime(bool on) {
  State& s = state();
  s.isVirtual = on;
  s.virtualNow = 0;
  s.realStart = std::chrono::steady_clock::now();
  s.tasks.clear();
  s.loopStartHooks.clear();
  s.quit = false;
  s.quitCode = 0;
  s.idleWaits = 0;
}

bool virtualTime() { return state().isVirtual; }

Ticks nowTicks() { return state().isVirtual ? state().virtualNow : realTicks(); }

double now() { return static_cast<double>(nowTicks()) / static_cast<double>(kTicksPerSecond); }

Ticks toTicks(double seconds) { return std::llround(seconds * static_cast<double>(kTicksPerSecond)); }

double justAfter(double t) {
  const auto ticks = static_cast<Ticks>(std::floor(t * static_cast<double>(kTicksPerSecond)));
  return static_cast<double>(ticks + 1) / static_cast<double>(kTicksPerSecond);
}

void processEventsUntil(double wake) { pass(wake < kNever ? toTicks(wake) : kNoWake); }

std::uint64_t idleWaits() { return state().idleWaits; }

void post(double at, Task task) {
  State& s = state();
  s.tasks.push_back(Scheduled{toTicks(at), s.nextSeq++, std::move(task)});
}

void clearTasks() { state().tasks.clear(); }

double nextTaskTime() {
  double best = kNever;
  for (auto& t : state().tasks)
    best = std::min(best, static_cast<double>(t.at) / static_cast<double>(kTicksPerSecond));
  return best;
}

int addSource(Source source) {
  State& s = state();
  int id = s.nextSourceId++;
  s.sources.emplace(id, std::move(source));
  return id;
}

void removeSource(int id) {
  state().sources.erase(id);
  state().readable.erase(id);
}

double quietUntil(int fd) {
  if (fd < 0) return 0.0;
  for (auto& [id, src] : state().sources)
    if (src.fd == fd && src.quietUntil) return src.quietUntil();
  return 0.0;
}

void noteReadable(int fd) {
  if (fd < 0) return;
  for (auto& [id, src] : state().sources)
    if (src.fd == fd) state().readable[id] = state().news = true;
}

bool takeReadable(int id) {
  State& s = state();
  if (s.isVirtual) return true;
  auto src = s.sources.find(id);
  if (src == s.sources.end() || src->second.fd < 0) return true;
  auto flag = s.readable.find(id);
  if (flag != s.readable.end() && std::exchange(flag->second, false)) return true;
  // Passes that keep finding work never wait, so nothing may look at the
  // descriptors for them: the line is then read anyway, once a step.
  return nowTicks() - s.lastLook > kVirtualStep;
}

void noteLooked() { state().lastLook = nowTicks(); }

std::vector<int> sourceFds() {
  std::vector<int> fds;
  for (auto& [id, src] : state().sources)
    if (src.fd >= 0) fds.push_back(src.fd);
  return fds;
}

void setToolkitHooks(ToolkitHooks hooks) { state().hooks = std::move(hooks); }

bool quitRequested() { return state().quit; }

void atEventLoopStart(Task hook) { state().loopStartHooks.push_back(std::move(hook)); }

void runUntil(double until) {
  while (!state().quit && now() < until) pass(toTicks(until));
}

}  // namespace qx::clock

using namespace qx::clock;

double Timer() { return now(); }

void Delay(double seconds) {
  if (seconds <= 0) return;
  if (virtualTime()) {
    // Advance exactly; events due meanwhile run at the next pass.
    auto& s = state();
    s.virtualNow += toTicks(seconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int ProcessSystemEvents() {
  pass(nowTicks() + kVirtualStep);
  return 0;
}

int RunUserInterface() {
  State& s = state();
  auto hooks = std::move(s.loopStartHooks);
  s.loopStartHooks.clear();
  for (auto& hook : hooks) hook();
  while (!s.quit) pass(kNoWake);
  s.quit = false;
  return s.quitCode;
}

int QuitUserInterface(int code) {
  state().quit = true;
  state().quitCode = code;
  return 0;
}

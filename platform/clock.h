// Time and event processing: the one place that knows whether the clock is
// real (the product) or virtual (tests).
//
// Everything in the application that waits does so by polling
// ProcessSystemEvents() and comparing Timer() with a start time.  One pass of
// ProcessSystemEvents():
//   1. runs pending toolkit events (widget callbacks; the "pump" hook),
//   2. polls the event sources (serial lines move received bytes into their
//      input queues and fire receive callbacks),
//   3. runs scheduled tasks that are due (operator timeline actions),
//   4. when none of this did anything, waits for activity: on the real clock
//      for at most about a millisecond, on the virtual clock by advancing
//      time to the next due event, but never by more than one step
//      (kVirtualStep), so a loop that watches a time-out sees it on time.
//
// Virtual time counts whole ticks of 2^-20 s, so Timer() differences of
// scheduled events are exact (1.5 s is exactly 1.5 s, on every run).
//
// This module does not depend on the toolkit: the Qt layer installs its pump
// and wait hooks with setToolkitHooks().
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// ---- The application-facing calls -----------------------------------------

// Seconds since the clock started (real or virtual).
double Timer();
// A blocking pause that runs no events.  On the virtual clock it advances time.
void Delay(double seconds);
// One pass of event processing (see above).  Returns 0.
int ProcessSystemEvents();
// Runs event processing until QuitUserInterface is called; returns its code.
int RunUserInterface();
// Asks the running RunUserInterface to return `code` after the current pass.
int QuitUserInterface(int code);

namespace qx::clock {

using Ticks = std::int64_t;
constexpr Ticks kTicksPerSecond = Ticks{1} << 20;
// Largest jump of the virtual clock in one idle pass (1/1024 s).
constexpr Ticks kVirtualStep = kTicksPerSecond / 1024;
constexpr double kNever = 1e300;

// Switches between the real and the virtual clock and resets the time to 0.
// Clears scheduled tasks and the quit request; sources stay registered.
void useVirtualTime(bool on);
bool virtualTime();

double now();
Ticks nowTicks();
Ticks toTicks(double seconds);  // rounded to the nearest tick

// Schedules `task` to run inside event processing once now() >= at.
// Tasks due at the same time run in the order they were posted; each task is
// taken off the queue before it runs, so a task may itself process events
// (a nested loop) and other due tasks then run inside it.
using Task = std::function<void()>;
void post(double at, Task task);
void clearTasks();
double nextTaskTime();  // kNever when none

// An event source: polled in every pass; nextDue tells the virtual clock (and
// the real-clock wait) when it will next have something to deliver.
struct Source {
  std::function<bool()> poll;       // true when it delivered something
  std::function<double()> nextDue;  // seconds, kNever when unknown or never
  int fd = -1;                      // readable fd that signals activity, or -1
};
int addSource(Source source);
void removeSource(int id);
// The fds of the registered sources (for a toolkit wait hook to watch).
std::vector<int> sourceFds();

// Toolkit hooks.  pump(): run pending toolkit events, true if any ran.
// wait(seconds): block until toolkit or fd activity, at most `seconds`.
struct ToolkitHooks {
  std::function<bool()> pump;
  std::function<void(double)> wait;
};
void setToolkitHooks(ToolkitHooks hooks);

// Runs `hook` once when RunUserInterface next starts (the operator timeline
// counts its seconds from there).
void atEventLoopStart(Task hook);

// True between QuitUserInterface and the return of RunUserInterface.
bool quitRequested();

// Runs passes of event processing until now() >= until or a quit request.
// Used by tests and by the virtual-time scenario driver.
void runUntil(double until);

}  // namespace qx::clock

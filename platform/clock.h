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
//   4. when none of this did anything, waits for activity: until a toolkit
//      event, a readable source descriptor, or the next due time (a source's
//      next byte, a scheduled task, the toolkit's next screen refresh, or
//      the pass's own wake-up time), whichever comes first.
//
// The pass's wake-up time is how a waiting loop tells the clock its
// deadline.  A plain ProcessSystemEvents() has no deadline of its own and
// wakes after one step (kVirtualStep, about a millisecond) at the latest;
// loops that wait for a reply or a moment call processEventsUntil(deadline)
// instead (through shell/waiting.h), so they sleep right up to it and cost
// no wake-ups meanwhile.  RunUserInterface has no deadline at all: with
// nothing due it sleeps until something happens.
//
// On the virtual clock the wait advances time straight to the earliest due
// time (by one step when nothing at all is due), so a 1.5 s time-out costs
// one pass and happens at exactly the same virtual instant on every run.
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
// The longest idle wait of a pass that has no deadline of its own, and the
// jump of the virtual clock when nothing at all is due (1/1024 s).
constexpr Ticks kVirtualStep = kTicksPerSecond / 1024;
constexpr double kNever = 1e300;

// Switches between the real and the virtual clock and resets the time to 0.
// Clears scheduled tasks and the quit request; sources stay registered.
void useVirtualTime(bool on);
bool virtualTime();

double now();
Ticks nowTicks();
Ticks toTicks(double seconds);  // rounded to the nearest tick
// The first instant on this clock that is later than t (one tick after it):
// the moment at which "Timer() - t0 > limit" first holds is
// justAfter(t0 + limit).
double justAfter(double t);

// One pass of event processing (as ProcessSystemEvents) whose idle wait ends
// by `wake` (seconds on this clock) at the latest, and not before unless
// something happens or falls due.  A wake-up time already passed makes an
// idle pass return at once (the virtual clock moves on by one tick).
void processEventsUntil(double wake);

// Test hook: how many idle waits the passes have made since the clock was
// last switched or reset (each is one sleep on the real clock, one jump on
// the virtual clock).
std::uint64_t idleWaits();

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
  // Until when (seconds) the fd cannot signal anything its reader awaits:
  // real-clock waits leave it out until then (nextDue must say when that
  // ends).  Empty or in the past: watched as always.
  std::function<double()> quietUntil;
};
int addSource(Source source);
void removeSource(int id);
// The fds of the registered sources (for a toolkit wait hook to watch).
std::vector<int> sourceFds();
// A wait (the toolkit's or the clock's own) found `fd` readable.
void noteReadable(int fd);
// Until when the source with descriptor `fd` is quiet (see Source), or a
// time already passed.
double quietUntil(int fd);
// Whether source `id` should look at its descriptor in this pass: once
// after a wait found it readable (the flag is taken), and always on the
// virtual clock or for a source without a descriptor.  So a pass that
// runs for another reason (a screen refresh, a click, the loop's own
// request) does not read a line that has nothing its reader awaits.
bool takeReadable(int id);
// Every descriptor was just looked at (by a wait, or by the toolkit's own
// poll); what was readable has been noted.  A source is read without a
// note only when nothing has looked for longer than kVirtualStep.
void noteLooked();

// Toolkit hooks.  pump(): run pending toolkit events, true if any ran.
// wait(seconds): block until toolkit or fd activity, at most `seconds`
// (kNever: no limit).  nextDue(): when the toolkit next has work of its own
// that the pump does (screen refreshes), kNever when none.
struct ToolkitHooks {
  std::function<bool()> pump;
  std::function<void(double)> wait;
  std::function<double()> nextDue;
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

// Waiting without polling.  Every loop that waits for the sensor or for a
// moment ("let events run until a flag changes or more than TIMEOUT has
// passed") makes its passes through these instead of a bare
// ProcessSystemEvents: the pass is the same, but with nothing to do it
// sleeps until something happens (a click, bytes on the line, a scripted
// action) or until the loop's own deadline, and wakes exactly then.  So a
// waiting program costs no wake-ups, and a time-out is seen at the first
// instant it holds.
#pragma once

// One pass of event processing in a loop that gives up once more than
// `limit` seconds have passed since t0 (Timer() - t0 > limit; equal is not
// yet over).
void ProcessEventsWithin(double t0, double limit);
// The same, waking at `alsoAt` if that comes first: for a loop that also
// does something of its own at a moment (a paced display).
void ProcessEventsWithin(double t0, double limit, double alsoAt);

// One pass of event processing in a loop that acts once Timer() >= at.
void ProcessEventsUntil(double at);

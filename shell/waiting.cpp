// Passes of event processing that tell the clock the waiting loop's deadline.
#include "shell/waiting.h"

#include <algorithm>

#include "platform/clock.h"

void ProcessEventsWithin(double t0, double limit) {
  qx::clock::processEventsUntil(qx::clock::justAfter(t0 + limit));
}

void ProcessEventsWithin(double t0, double limit, double alsoAt) {
  qx::clock::processEventsUntil(std::min(qx::clock::justAfter(t0 + limit), alsoAt));
}

void ProcessEventsUntil(double at) { qx::clock::processEventsUntil(at); }

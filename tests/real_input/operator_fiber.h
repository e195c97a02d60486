// The test's own line of control beside the application's.
//
// The product runs its continuous modes inside a callback: once a click
// has started RUN, event processing stays inside the RUN loop until STOP.
// A test that clicks RUN and then waits would never get control back.  So
// the test body runs as a fiber (its own stack on the same thread): the
// application's event processing resumes it once per pass, also inside a
// running loop, and the fiber hands control back whenever it waits.  Every
// step of the test thus happens where a person's next action would: between
// two passes of whatever loop is running.
#pragma once

#include <functional>

namespace xtest {

// Runs `body` as the fiber until it returns, processing events meanwhile.
// `cleanUp` runs in the fiber after the body (also after a failed assertion)
// to end what the body left running.
void RunFiber(const std::function<void()>& body, const std::function<void()>& cleanUp);

// Inside the fiber: lets the application run one pass of event processing.
// Outside: runs one pass itself.
void Yield();
bool InFiber();

}  // namespace xtest

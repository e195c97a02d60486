#include "tests/real_input/operator_fiber.h"

#include <ucontext.h>

#include <vector>

#include "platform/clock.h"

namespace xtest {
namespace {

constexpr std::size_t kStackBytes = 1 << 20;

struct Fiber {
  ucontext_t caller{}, own{};
  std::vector<char> stack;
  const std::function<void()>* body = nullptr;
  const std::function<void()>* cleanUp = nullptr;
  bool running = false;  // inside the fiber now
  bool done = false;
};

Fiber* g_fiber = nullptr;

void Start() {
  (*g_fiber->body)();
  (*g_fiber->cleanUp)();
  g_fiber->done = true;
  // Returning ends the context; uc_link resumes the caller.
}

// Called in every pass of event processing.
bool Resume() {
  Fiber* f = g_fiber;
  if (!f || f->running || f->done) return false;
  f->running = true;
  swapcontext(&f->caller, &f->own);
  f->running = false;
  return false;  // the fiber's wait is no activity: the pass may idle
}

}  // namespace

void RunFiber(const std::function<void()>& body, const std::function<void()>& cleanUp) {
  Fiber fiber;
  fiber.stack.resize(kStackBytes);
  fiber.body = &body;
  fiber.cleanUp = &cleanUp;
  getcontext(&fiber.own);
  fiber.own.uc_stack.ss_sp = fiber.stack.data();
  fiber.own.uc_stack.ss_size = fiber.stack.size();
  fiber.own.uc_link = &fiber.caller;
  makecontext(&fiber.own, Start, 0);
  g_fiber = &fiber;
  const int source = qx::clock::addSource({Resume, [] { return qx::clock::kNever; }, -1});
  while (!fiber.done) ProcessSystemEvents();
  qx::clock::removeSource(source);
  g_fiber = nullptr;
}

void Yield() {
  if (InFiber())
    swapcontext(&g_fiber->own, &g_fiber->caller);
  else
    ProcessSystemEvents();
}

bool InFiber() { return g_fiber && g_fiber->running; }

}  // namespace xtest

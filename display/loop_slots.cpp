// The VIDEO loop's kept operations.
#include "display/loop_slots.h"

#include <array>
#include <utility>

namespace {

bool exchange_in_flight = false;
std::array<std::function<void()>, 2> kept;

}  // namespace

bool VideoExchangeInFlight() { return exchange_in_flight; }
void SetVideoExchangeInFlight(bool inFlight) { exchange_in_flight = inFlight; }

bool KeepForLoop(LoopSlot slot, std::function<void()> operation) {
  if (!exchange_in_flight) return false;
  kept[static_cast<std::size_t>(slot)] = std::move(operation);
  return true;
}

void RunSlottedOperations() {
  for (auto& op : kept) {
    if (!op) continue;
    auto run = std::move(op);
    op = nullptr;
    run();
  }
}

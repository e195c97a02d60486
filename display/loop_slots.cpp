// Operations kept for the RUN or VIDEO loop (loop_slots.h).
#include "display/loop_slots.h"

#include <algorithm>
#include <utility>

bool LoopSlots::keep(LoopSlot slot, std::function<void()> operation) {
  if (!lineBusy()) return false;
  kept_[static_cast<std::size_t>(slot)] = std::move(operation);
  return true;
}

bool LoopSlots::anyKept() const {
  return std::any_of(kept_.begin(), kept_.end(), [](const auto& op) { return static_cast<bool>(op); });
}

void LoopSlots::runKept() {
  for (auto& op : kept_) {
    if (!op) continue;
    // Taken out first: the operation may process events in which the same
    // button is pressed again.
    auto run = std::move(op);
    op = nullptr;
    run();
  }
}

LoopSlots& TheLoopSlots() {
  static LoopSlots slots;
  return slots;
}

void RunBetweenExchanges(LoopSlot slot, std::function<void()> operation) {
  if (!TheLoopSlots().keep(slot, operation)) operation();
}

bool VideoExchangeInFlight() { return TheLoopSlots().videoExchangeInFlight(); }
void SetVideoExchangeInFlight(bool inFlight) { TheLoopSlots().setVideoExchangeInFlight(inFlight); }
bool KeepForLoop(LoopSlot slot, std::function<void()> operation) {
  return TheLoopSlots().keep(slot, std::move(operation));
}
void RunSlottedOperations() { TheLoopSlots().runKept(); }

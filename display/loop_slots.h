// Operations pressed while the VIDEO loop has an exchange on the line.  The
// loop reads its blocks with the receive callback suspended, so a click that
// needs the line or the drawn profile (EXPORT's dialog, a slider commit)
// cannot run in the middle of it: it is kept here and the loop runs it
// between two cycles.  With no exchange on the line it runs at once.
#pragma once

#include <cstdint>
#include <functional>

// What may wait for the loop; a second press of the same kind replaces the
// first.  Kept operations run in this order.
enum class LoopSlot : std::uint8_t { SliderCommit, Export };

// True while the VIDEO loop has an exchange on the line.
bool VideoExchangeInFlight();
void SetVideoExchangeInFlight(bool inFlight);

// Keeps `operation` for the loop while an exchange is on the line (true);
// false when the line is free and the caller runs it now.
bool KeepForLoop(LoopSlot slot, std::function<void()> operation);
// Runs what was kept.  The VIDEO loop calls it after every cycle.
void RunSlottedOperations();

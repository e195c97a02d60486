// Operations pressed while the RUN or VIDEO loop owns the line.  The loop
// has a request on the line (RUN) or reads its blocks with the receive
// callback suspended (VIDEO); an operation that needs the line or the drawn
// profile (SEND, TEACH, RESET, the calibration exchanges, a slider commit,
// EXPORT's dialog) cannot run in the middle of that.  It is kept here and
// the loop runs it between two exchanges, after the reply has arrived and
// been delivered, before its next request.  With no loop on the line it
// runs at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

// What may wait for the loop; a second press of the same kind replaces the
// first.  Kept operations run in this order: the exchanges first, then what
// draws or opens a dialog over the result.
enum class LoopSlot : std::uint8_t {
  Send,
  Teach,
  Reset,
  ProfileGrab,
  CalibrationStart,
  CalibrationSave,
  CalibrationEnd,
  StationCheck,
  SliderCommit,
  Export,
};

class LoopSlots {
 public:
  // The RUN loop: a request of its own is on the line (or about to be).
  void setRunExchangeInFlight(bool inFlight) { run_in_flight_ = inFlight; }
  // The VIDEO loop: one cycle's exchange (frame and blocks) is under way.
  void setVideoExchangeInFlight(bool inFlight) { video_in_flight_ = inFlight; }
  bool videoExchangeInFlight() const { return video_in_flight_; }
  bool lineBusy() const { return run_in_flight_ || video_in_flight_; }

  // Keeps `operation` while a loop's exchange is on the line (true); false
  // when the line is free and the caller runs it now.
  bool keep(LoopSlot slot, std::function<void()> operation);
  bool anyKept() const;
  // Runs what was kept, in slot order.  The loops call it between two
  // exchanges and once more after they end.
  void runKept();

 private:
  static constexpr std::size_t kSlots = static_cast<std::size_t>(LoopSlot::Export) + 1;
  bool run_in_flight_ = false;
  bool video_in_flight_ = false;
  std::array<std::function<void()>, kSlots> kept_;
};

// The program's one set of slots (one loop runs at a time).
LoopSlots& TheLoopSlots();

// Runs `operation` now when the line is free, else keeps it for the loop.
void RunBetweenExchanges(LoopSlot slot, std::function<void()> operation);

// Shorthands the loops and the views use.
bool VideoExchangeInFlight();
void SetVideoExchangeInFlight(bool inFlight);
bool KeepForLoop(LoopSlot slot, std::function<void()> operation);
void RunSlottedOperations();

// The virtual sensor: the sensor side of the 36-byte frame protocol over a
// simulated RS-232 line.
//
// It is clock-agnostic.  The owner feeds it the bytes the PC sends, with the
// time they were handed to the line and the line's baud rate, and collects
// the bytes that have crossed the line by a given time.  Bytes take 10 bit
// times each way; a reply starts a processing time after the request's last
// byte; a line at another baud rate than the sensor's carries nothing usable.
//
//   Sensor sensor(*Config::forModel("QX-25"));
//   sensor.receive(frame.data(), 36, t, 19200);
//   std::size_t n = sensor.readReady(later, buffer, sizeof buffer, 19200);
//
// Tests inspect what it received (frames()), its memory, and switch faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/core/config.h"
#include "sim/core/faults.h"
#include "sim/core/frame_assembler.h"
#include "sim/core/memory.h"
#include "sim/core/noise.h"
#include "sim/core/reading.h"
#include "sim/core/transmitter.h"

namespace qxsim {

struct ReceivedFrame {
  double time = 0.0;  // when its last byte arrived
  std::uint16_t command = 0;
  std::uint16_t argument = 0;
  Payload payload{};
  FrameBytes raw{};
};

class Sensor {
 public:
  explicit Sensor(Config config = {});

  // ---- The line ----
  // `count` bytes handed to the line at `t` by a port running at `lineBaud`.
  void receive(const std::uint8_t* data, std::size_t count, double t, long lineBaud);
  // Bytes that have arrived at a port running at `lineBaud` by `t`.
  std::size_t readReady(double t, std::uint8_t* out, std::size_t max, long lineBaud);
  // When something may next become readable (a queued byte, a triggered
  // frame); kNever when nothing is due.
  double nextOutputTime() const;
  // Runs what happens by itself up to `t` (IN0 triggers, baud-rate switch).
  void advance(double t);

  // ---- Inspection and control (tests, demo) ----
  const std::deque<ReceivedFrame>& frames() const { return frames_; }
  void clearFrames() { frames_.clear(); }
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  const Config& config() const { return config_; }
  const HardwareInfo& hardware() const { return hardware_; }
  int baudCode() const { return memory_.baudCode(); }
  long baudRate() const;
  bool calibrating() const { return calibrating_; }

  void setFault(const Fault& fault);
  void clearFault(FaultKind kind) { faults_.clear(kind); }
  void clearFaults() { faults_.clearAll(); }
  bool faultActive(FaultKind kind) const { return faults_.active(kind); }
  bool cablePulled() const { return faults_.active(FaultKind::CablePulled); }

  // RAM from EEPROM, analog extremes reset, calibration mode and line state cleared.
  void powerCycle();
  void setMotion(Motion motion) { motion_ = std::move(motion); }
  void triggerIn0(double t);
  void setIn0Period(double seconds);
  void setInputs(std::uint16_t levels) { config_.inputs = levels; }
  void setPotentiometer(std::uint16_t pixels) { config_.potentiometer = pixels; }

  // What a scan at `t` would show, without noise and without touching the
  // analog extremes.
  Reading preview(double t) const;

 private:
  enum class ReplyKind { None, Command, Data, Text, Block };
  struct Reply {
    ReplyKind kind = ReplyKind::None;
    std::vector<std::uint8_t> bytes;
  };

  void handle(const FrameBytes& frame, double t);
  void log(const FrameBytes& frame, double t);
  Reply respond(const Request& request, double t);
  void applyFaults(Reply& reply, int command, double t);
  bool blockMissing(const Request& request) const;
  bool writeMissing(const Request& request) const;
  void settleBaud(double t);
  void followClock(double t);
  // The longest pause within a frame at `baud`: a longer one starts anew.
  static double gapLimitAt(long baud);
  bool streamAllowed(double t) const;
  void emitTriggered(double t);
  double nextTrigger() const;

  Reading scan(double t, Noise* noise) const;
  Reading measure(double t);

  // Replies of the commands (sensor_commands.cpp).
  Reply writeSet(const Request& request, Store store);
  Reply readSet(const Request& request, Store store);
  Reply teach(const Request& request, double t);
  Reply block(const Request& request, double t);
  Reply resetAnalog(const Request& request);
  Reply calibration(const Request& request);
  Reply saveThreshold(const Request& request, double t);
  Reply flashWrite(const Request& request);
  Reply flashRead(const Request& request);
  Reply changeBaud(const Request& request);

  Config config_;
  HardwareInfo hardware_;
  Memory memory_;
  Motion motion_;
  FaultSet faults_;
  Noise noise_;
  FrameAssembler assembler_;
  Transmitter tx_;
  std::deque<ReceivedFrame> frames_;

  double latest_ = 0.0;  // the latest time the owner has told
  double inputFreeAt_ = 0.0;
  bool switchPending_ = false;
  int switchCode_ = 0;
  double switchAt_ = 0.0;

  bool calibrating_ = false;
  std::uint16_t anaMax_ = 0;
  std::uint16_t anaMin_ = 0;
  Curve videoSnapshot_{};  // the profile served by the blocks of one read

  std::vector<double> triggers_;  // pending IN0 triggers, ascending
  double nextPeriodic_ = kNever;
  double lastRequestAt_ = -kNever;
  double lastTriggerAt_ = -kNever;
};

}  // namespace qxsim

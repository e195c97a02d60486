/*
 * Simulates the sensor on its serial line. Bytes given to receive pass through the frame assembler
 * into handle, which gets a reply from respond, applies the active faults and queues the bytes on
 * the transmitter after the processing delay. receive and readReady call advance first. advance
 * notices a clock that has restarted, completes a pending baud switch, and fires the IN0 triggers
 * that are due; in RS-232 mode 1 these send recorder frames. scan builds one reading from the RAM
 * parameters, the motion and the noise. measure also stores the running analog max/min, while
 * preview changes nothing.
 */
#include "sim/core/sensor.h"

#include <algorithm>

#include "sim/core/line.h"
#include "sim/core/profile.h"

namespace qxsim {
namespace {

// Bit 0 of instate reads 1 for this many seconds after the last trigger.
constexpr double kIn0PulseLength = 0.05;  // IN0 reads high this long after a trigger
constexpr std::uint16_t kWrongSync = 0x00A5;
constexpr std::uint8_t kExtraByte = 0xEE;

Optics opticsFor(const Model& model, const ParamSet& para0) {
  Optics optics;
  optics.virtPixels = model.virtPixels;
  optics.spacing = sampleSpacing(model.virtPixels);
  optics.adcmax = model.adcmax;
  optics.power = para0[para0::kPower];
  optics.average = para0[para0::kAverage];
  return optics;
}

// The factory AUTO threshold: 70 % of the uncovered line.
Curve factoryThreshold(const Model& model, const ParamSet& para0, const ParamSet& para1) {
  // ObjectState{} has width 0, so this is the uncovered line, and nullptr gives the noise-free
  // profile; with kVideoThdAuto at 70, each sample becomes 70 % of it.
  const Curve open = videoProfile(ObjectState{}, opticsFor(model, para0), nullptr);
  return scaledCurve(open, para1[para1::kVideoThdAuto], model.adcmax);
}

Memory factoryMemory(const Config& config) {
  const ParamSet p0 = factoryPara0(config.model);
  const ParamSet p1 = factoryPara1(config.model, config.baudCode);
  return Memory(p0, p1, factoryThreshold(config.model, p0, p1), config.baudCode);
}

// A fault's byte count, at most a few kilobytes whatever was asked.
std::size_t byteCount(double amount) {
  constexpr double kMostBytes = 4096;
  // The !(amount > 0) test also sends NaN to 0. Fractions are truncated, so 20.9 gives 20, and
  // anything above 4096 is capped.
  if (!(amount > 0)) return 0;
  return static_cast<std::size_t>(std::min(amount, kMostBytes));
}

}  // namespace

Sensor::Sensor(Config config)
    : config_(std::move(config)),
      hardware_(hardwareInfo(config_.model, config_.firmware)),
      memory_(factoryMemory(config_)),
      motion_(config_.motion.value_or(stillMotion(config_.model))),
      noise_(config_.seed) {
  // anaMin_ starts at the highest pixel, so the first measured value lowers it.
  anaMin_ = static_cast<std::uint16_t>(config_.model.virtPixels - 1);
  // Schedules the first periodic trigger one period after the later of the last trigger and the
  // latest time seen.
  setIn0Period(config_.in0Period);
}

long Sensor::baudRate() const { return baudForCode(memory_.baudCode()); }

// ---- The line ---------------------------------------------------------------

void Sensor::receive(const std::uint8_t* data, std::size_t count, double t, long lineBaud) {
  advance(t);
  if (cablePulled()) return;
  // Bytes queue behind those still arriving, each taking one byte time at the line's rate, so byte
  // i completes at max(t, inputFreeAt_) + (i+1)·step. At 9600 baud a 36-byte frame ends 37.5 ms
  // after it starts.
  double at = std::max(t, inputFreeAt_);
  const double step = byteTime(lineBaud);
  for (std::size_t i = 0; i < count; ++i) {
    at += step;
    // A baud switch that falls due before this byte completes already applies to it.
    settleBaud(at);
    // The sensor's rate may change with any byte (a baud change settling).
    const long rate = baudRate();
    // A byte sent at a rate other than the sensor's is lost, and it wrecks any half frame.
    if (lineBaud != rate) {
      assembler_.reset();  // framing errors: nothing usable
      continue;
    }
    if (auto frame = assembler_.feed(data[i], at, gapLimitAt(rate))) handle(*frame, at);
  }
  inputFreeAt_ = at;
}

std::size_t Sensor::readReady(double t, std::uint8_t* out, std::size_t max, long lineBaud) {
  advance(t);
  if (cablePulled()) return 0;
  return tx_.read(t, out, max, lineBaud);
}

double Sensor::nextOutputTime() const {
  if (cablePulled()) return kNever;
  // Gives the earlier of the next transmitted byte and the next trigger that may send a recorder
  // frame.
  return std::min(tx_.nextReadable(), nextTrigger());
}

// Fires every trigger due by t in time order, with scripted and periodic triggers interleaved.
// When a scripted trigger ties with the periodic one, the scripted one fires first and the
// periodic one on the next loop. After a long gap, every missed period fires, not just one.
void Sensor::advance(double t) {
  followClock(t);
  settleBaud(t);
  while (true) {
    double due = nextPeriodic_;
    const bool scripted = !triggers_.empty() && triggers_.front() <= due;
    if (scripted) due = triggers_.front();
    if (due > t) break;
    if (scripted)
      triggers_.erase(triggers_.begin());
    else
      nextPeriodic_ += config_.in0Period;
    emitTriggered(due);
  }
}

// A clock that was started again (time going back) begins a new line
// epoch: what was on the wire is gone, a pending baud switch takes effect.
void Sensor::followClock(double t) {
  if (t >= latest_) {
    latest_ = t;
    return;
  }
  // settleBaud(kNever) completes any pending switch at once, before the rest of the line state is
  // dropped.
  settleBaud(kNever);
  latest_ = t;
  inputFreeAt_ = t;
  tx_ = Transmitter{};
  assembler_.reset();
  // At -kNever no earlier request holds streams back and no IN0 pulse shows.
  lastRequestAt_ = lastTriggerAt_ = -kNever;
  triggers_.clear();
  // The periodic trigger is rescheduled one period after the new, earlier time.
  setIn0Period(config_.in0Period);
}

void Sensor::settleBaud(double t) {
  if (!switchPending_ || t < switchAt_) return;
  switchPending_ = false;
  memory_.setBaudCode(switchCode_);
  const auto code = static_cast<std::uint16_t>(switchCode_);
  // The new code goes into PARA1 in both RAM and EEPROM, so the parameters read it back and it
  // survives a power cycle.
  memory_.para(Store::Ram, 1)[para1::kRs232Baudrate] = code;
  memory_.para(Store::Eeprom, 1)[para1::kRs232Baudrate] = code;
}

// A pause this long inside a frame discards the half frame.
double Sensor::gapLimitAt(long baud) { return std::max(0.005, 20.0 * byteTime(baud)); }

// ---- Requests ---------------------------------------------------------------

void Sensor::handle(const FrameBytes& frame, double t) {
  // Every assembled frame is logged, including those a fault leaves unanswered.
  log(frame, t);
  lastRequestAt_ = t;
  const Request request = decodeRequest(frame);
  const int command = request.command;
  // These faults drop the request entirely: no reply is queued and, for command 190, no baud
  // switch starts.
  if (faults_.forCommand(FaultKind::NoAnswer, command) || blockMissing(request) ||
      writeMissing(request))
    return;

  Reply reply = respond(request, t);
  applyFaults(reply, command, t);
  // Readiness is the processing time plus any late-fault amount, with negative amounts counted as
  // 0.
  double ready = t + config_.processingTime;
  if (auto late = faults_.forCommand(FaultKind::Late, command)) ready += std::max(0.0, late->amount);
  tx_.send(reply.bytes, ready, baudRate());
  if (command == 190) {
    // The reply goes out at the old rate; the new one holds from its end.
    switchPending_ = true;
    switchCode_ = request.argument;
    // Taking the later of ready and the transmitter's free time puts the switch after the whole
    // queued reply.
    switchAt_ = std::max(ready, tx_.freeAt());
  }
}

// frames_ keeps only the last logLimit frames, dropping the oldest first; a logLimit of 0 keeps
// none.
void Sensor::log(const FrameBytes& frame, double t) {
  const Request request = decodeRequest(frame);
  frames_.push_back({t, request.command, request.argument, request.payload, frame});
  while (frames_.size() > config_.logLimit) frames_.pop_front();
}

bool Sensor::blockMissing(const Request& request) const {
  if (request.command != 9) return false;
  const auto fault = faults_.forCommand(FaultKind::MissingBlock, 9);
  // A negative amount matches every block request. Otherwise the truncated amount must equal the
  // argument.
  return fault && (fault->amount < 0 || static_cast<long>(fault->amount) == request.argument);
}

// Command 102 carries the start as argument and the page in P0.
bool Sensor::writeMissing(const Request& request) const {
  if (request.command != 102) return false;
  // For example, page 4 with start 0 gives word 1024.
  return faults_.writeMissing(static_cast<long>(request.payload[0]) * 256 + request.argument);
}

// Faults stack in a fixed order. data-frame first replaces a command reply, so wrong-sync and
// short-frame then act on that data frame. Extra bytes are appended last, after any cutting, and
// never to an empty reply.
void Sensor::applyFaults(Reply& reply, int command, double t) {
  if (reply.kind == ReplyKind::Command && faults_.forCommand(FaultKind::DataFrame, command)) {
    const FrameBytes frame = dataReply(8, measuredValueWords(measure(t)));
    reply = {ReplyKind::Data, {frame.begin(), frame.end()}};
  }
  const bool frame36 = reply.kind == ReplyKind::Command || reply.kind == ReplyKind::Data;
  if (frame36 && faults_.forCommand(FaultKind::WrongSync, command)) putWord(&reply.bytes[0], kWrongSync);
  if (auto f = faults_.forCommand(FaultKind::ShortFrame, command); f && frame36)
    reply.bytes.resize(std::min(reply.bytes.size(), byteCount(f->amount)));
  if (auto f = faults_.forCommand(FaultKind::ShortId, command); f && reply.kind == ReplyKind::Text)
    reply.bytes.resize(std::min(reply.bytes.size(), byteCount(f->amount)));
  if (reply.kind == ReplyKind::Block) {
    if (auto f = faults_.forCommand(FaultKind::TruncatedBlock, command))
      reply.bytes.resize(std::min(reply.bytes.size(), byteCount(f->amount)));
    if (auto f = faults_.forCommand(FaultKind::OverlongBlock, command))
      reply.bytes.resize(std::max(reply.bytes.size(), byteCount(f->amount)), 0);
  }
  if (auto f = faults_.forCommand(FaultKind::ExtraBytes, command); f && !reply.bytes.empty())
    reply.bytes.insert(reply.bytes.end(), byteCount(f->amount), kExtraByte);
}

// ---- Unsolicited frames -----------------------------------------------------

void Sensor::triggerIn0(double t) {
  // upper_bound keeps triggers_ sorted, with equal times in insertion order, so advance can take
  // the front as the earliest.
  triggers_.insert(std::upper_bound(triggers_.begin(), triggers_.end(), t), t);
}

void Sensor::setIn0Period(double seconds) {
  config_.in0Period = seconds;
  // A period of 0 or less stops periodic triggers. Otherwise, with the last trigger at 1.0, latest
  // at 1.3 and period 0.5, the next one falls at 1.8.
  nextPeriodic_ = seconds > 0 ? std::max(lastTriggerAt_, latest_) + seconds : kNever;
}

// RS-232 mode 1 sends a recorder frame per IN0 trigger, but never into a
// conversation: a request (the dummy frame, command 0, in particular) holds
// them back for the hold-off time.
bool Sensor::streamAllowed(double t) const {
  return !cablePulled() && memory_.para(Store::Ram, 1)[para1::kRs232Mode] == 1 &&
         t - lastRequestAt_ >= config_.streamHoldOff;
}

void Sensor::emitTriggered(double t) {
  lastTriggerAt_ = t;
  // lastTriggerAt_ is set even when no frame goes out, so the IN0 pulse still shows in instate.
  if (!streamAllowed(t)) return;
  const FrameBytes frame = dataReply(18, recorderWords(measure(t)));
  tx_.send(frame, t + config_.processingTime, baudRate());
}

double Sensor::nextTrigger() const {
  if (memory_.para(Store::Ram, 1)[para1::kRs232Mode] != 1) return kNever;
  const double due = triggers_.empty() ? nextPeriodic_ : std::min(triggers_.front(), nextPeriodic_);
  // The reported time is never earlier than the end of the hold-off after the last request.
  return std::max(due, lastRequestAt_ + config_.streamHoldOff);
}

// ---- State ------------------------------------------------------------------

void Sensor::setFault(const Fault& fault) {
  faults_.set(fault);
  // Pulling the cable throws away both queued output and any half-received frame.
  if (fault.kind == FaultKind::CablePulled) {
    tx_.clear();
    assembler_.reset();
  }
}

// RAM reverts to EEPROM, calibration mode ends, the analog extremes restart, and any switch not
// yet taken effect is abandoned; the memory's baud code keeps its current value.
void Sensor::powerCycle() {
  memory_.powerCycle();
  calibrating_ = false;
  anaMax_ = 0;
  anaMin_ = static_cast<std::uint16_t>(config_.model.virtPixels - 1);
  tx_.clear();
  assembler_.reset();
  switchPending_ = false;
}

// ---- Scanning ---------------------------------------------------------------

Reading Sensor::scan(double t, Noise* noise) const {
  const ParamSet& p0 = memory_.para(Store::Ram, 0);
  const ParamSet& p1 = memory_.para(Store::Ram, 1);
  const Model& model = config_.model;
  Reading r;
  Optics optics = opticsFor(model, p0);
  optics.noise = config_.noiseScale;
  r.profile = videoProfile(motion_.at(t), optics, noise);
  // Threshold mode 0 uses a flat curve at kVideoThdFix percent of full scale; any other mode uses
  // the AUTO curve stored in RAM.
  const Curve threshold = p0[para0::kVideoThdMode] == 0
                              ? flatCurve(p1[para1::kVideoThdFix], model.adcmax)
                              : memory_.threshold(Store::Ram);
  const Geometry geometry{model.virtPixels, sampleSpacing(model.virtPixels)};
  r.edges = findEdges(r.profile, threshold, geometry, {p0[para0::kEvalBegin], p0[para0::kEvalEnd]});
  // In calibration mode the sensor measures object sizes.
  const auto mode = calibrating_ ? EvalMode::Width
                                 : static_cast<EvalMode>(std::min<std::uint16_t>(p0[para0::kEvalMode], 4));
  r.mvalue = measuredValue(r.edges, mode);
  r.um = lengthUm(r.mvalue, slopeOf(p1), offsetOf(p1));
  r.teach = p0[para0::kTeachValue];
  const std::uint16_t hwMode = p0[para0::kHardwareMode];
  // Hardware modes 1 and 3 take the tolerance from the potentiometer setting; other modes use the
  // upper tolerance parameter.
  r.tol = (hwMode == 1 || hwMode == 3) ? config_.potentiometer : p0[para0::kUpperTolerance];
  r.dynpow = p0[para0::kPower];
  // scan only reports the extremes including this value; measure stores them, so preview never
  // changes them.
  r.anaMax = std::max(anaMax_, r.mvalue);
  r.anaMin = std::min(anaMin_, r.mvalue);
  const bool in0Pulse = t >= lastTriggerAt_ && t - lastTriggerAt_ < kIn0PulseLength;
  // Bits 0 and 1 come from the configured inputs, and bit 0 is also forced high during the IN0
  // pulse.
  r.instate = static_cast<std::uint16_t>((config_.inputs & 3) | (in0Pulse ? 1 : 0));
  r.videoMax = *std::max_element(r.profile.begin(), r.profile.end());
  return r;
}

Reading Sensor::measure(double t) {
  // Uses the sensor's own seeded generator, so each call moves the sequence on; preview passes no
  // generator and draws nothing from it.
  Reading r = scan(t, &noise_);
  anaMax_ = r.anaMax;
  anaMin_ = r.anaMin;
  return r;
}

Reading Sensor::preview(double t) const { return scan(t, nullptr); }

}  // namespace qxsim

// The sensor's answer to each command code.
#include <algorithm>

#include "sim/core/identity.h"
#include "sim/core/profile.h"
#include "sim/core/sensor.h"
#include "sim/core/xflash.h"

namespace qxsim {
namespace {

// One block reply carries 64 words, or 128 bytes, so a read at start 64 serves words 64 to 127 of
// the chosen curve.
constexpr std::size_t kBlockWords = 64;
// A flash frame moves eight words: request words P1..P8 on a write, reply words 2..9 on a read.
constexpr std::size_t kFlashWordsPerFrame = 8;

// Copies a fixed-size frame into the vector a Reply holds, so every reply kind, whether frame,
// text or block, uses one byte container.
template <std::size_t N>
std::vector<std::uint8_t> bytesOf(const std::array<std::uint8_t, N>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Argument 0 selects parameter set 0; any other value, such as 1 or 7, selects set 1.
int setNumber(const Request& request) { return request.argument == 0 ? 0 : 1; }

}  // namespace

// Maps each command code to its reply, and the ReplyKind tags which format was built; a default
// Reply of kind None with no bytes stands for silence. The `command` lambda builds the plain reply
// that echoes code and argument.
Sensor::Reply Sensor::respond(const Request& request, double t) {
  const auto cmd = request.command;
  const auto arg = request.argument;
  const auto command = [&](const Payload& words) {
    return Reply{ReplyKind::Command, bytesOf(commandReply(cmd, arg, words))};
  };
  switch (cmd) {
    case 1: return writeSet(request, Store::Ram);
    case 2: return readSet(request, Store::Ram);
    case 3: return writeSet(request, Store::Eeprom);
    case 4: return readSet(request, Store::Eeprom);
    case 5: return command(request.payload);  // the echo check
    case 6: return teach(request, t);
    case 7:
      return {ReplyKind::Text, bytesOf(identificationText(config_.model, config_.firmware,
                                                          config_.series, config_.idText))};
    case 8: return {ReplyKind::Data, bytesOf(dataReply(8, measuredValueWords(measure(t))))};
    case 9: return block(request, t);
    case 10: return {ReplyKind::Command, bytesOf(hardwareReply(hardware_))};
    case 11: return resetAnalog(request);
    case 12: return calibration(request);
    case 13: return saveThreshold(request, t);
    case 18: return {ReplyKind::Data, bytesOf(dataReply(18, recorderWords(measure(t))))};
    case 101:
      // Erases the whole X-FLASH to all-ones before echoing the payload; later flashWrite frames
      // can then only clear bits in it.
      memory_.flash().clear();
      return command(request.payload);
    case 102: return flashWrite(request);
    case 103: return flashRead(request);
    case 190: return changeBaud(request);
    default: return {};  // command 0: quiet, no reply
  }
}

Sensor::Reply Sensor::writeSet(const Request& request, Store store) {
  // The whole 15-word payload overwrites the chosen set, and the reply echoes that set as it is
  // now stored.
  ParamSet& set = memory_.para(store, setNumber(request));
  set = request.payload;
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, set))};
}

Sensor::Reply Sensor::readSet(const Request& request, Store store) {
  const ParamSet& set = memory_.para(store, setNumber(request));
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, set))};
}

// The set point becomes the value measured now (RAM only).
Sensor::Reply Sensor::teach(const Request& request, double t) {
  ParamSet& p0 = memory_.para(Store::Ram, 0);
  p0[para0::kTeachValue] = measure(t).mvalue;
  // The reply returns all of RAM set 0, so the PC sees the new teach value in place among the
  // other parameters.
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, p0))};
}

// 64 words from the first index on: the video profile (selector 0, one
// scan per four-block read, taken at index 0), else a stored threshold
// profile (2: EEPROM, any other: RAM).
Sensor::Reply Sensor::block(const Request& request, double t) {
  const std::uint16_t selector = request.payload[0];
  const std::size_t start = request.argument;
  // A selector 0 request at any other start reuses the last snapshot, even when no start-0 read
  // has taken one yet.
  if (selector == 0 && start == 0) videoSnapshot_ = measure(t).profile;
  const Curve& source = selector == 0   ? videoSnapshot_
                        : selector == 2 ? memory_.threshold(Store::Eeprom)
                                        : memory_.threshold(Store::Ram);
  // Words past the end of the source stay zero: with a 200-word curve, start 192 fills 8 words and
  // leaves 56 zero, and a start beyond the curve gives 128 zero bytes.
  std::vector<std::uint8_t> bytes(2 * kBlockWords, 0);
  for (std::size_t i = 0; i < kBlockWords && start + i < source.size(); ++i)
    putWord(&bytes[2 * i], source[start + i]);
  return {ReplyKind::Block, std::move(bytes)};
}

Sensor::Reply Sensor::resetAnalog(const Request& request) {
  anaMax_ = 0;
  // The extremes are reset to opposite ends, max at 0 and min at the top pixel index virtPixels −
  // 1.
  anaMin_ = static_cast<std::uint16_t>(config_.model.virtPixels - 1);
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, request.payload))};
}

// 1 starts calibration mode, 2 takes slope and offset (P0..P3, low halves
// first) into RAM while in that mode, 0 ends it.  The reply carries the
// calibration in force afterwards.
Sensor::Reply Sensor::calibration(const Request& request) {
  ParamSet& p1 = memory_.para(Store::Ram, 1);
  switch (request.argument) {
    case 0: calibrating_ = false; break;
    case 1: calibrating_ = true; break;
    case 2:
      // Argument 2 outside calibration mode changes nothing but still answers with the current
      // values. Each pair joins low word first: P0 = 0x0010 and P1 = 0x0002 give 0x00020010.
      if (calibrating_)
        setCalibration(p1, joinWords(request.payload[0], request.payload[1]),
                       joinWords(request.payload[2], request.payload[3]));
      break;
    default: break;
  }
  Payload words{};
  // Four words of RAM set 1 from kSlopeLow on become the first four reply words; the other eleven
  // stay zero.
  std::copy_n(p1.begin() + para1::kSlopeLow, 4, words.begin());
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, words))};
}

// The AUTO threshold: the profile seen now × argument %, into RAM (P0 = 1)
// or into EEPROM and RAM (P0 = 2).
Sensor::Reply Sensor::saveThreshold(const Request& request, double t) {
  // One scaled curve goes to RAM, and the same values to EEPROM only when P0 is 2; any P0 other
  // than 2 writes RAM alone.
  const Curve curve = scaledCurve(measure(t).profile, request.argument, config_.model.adcmax);
  memory_.threshold(Store::Ram) = curve;
  if (request.payload[0] == 2) memory_.threshold(Store::Eeprom) = curve;
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, request.payload))};
}

// Argument = start within the page, P0 = page, P1..P8 = eight words.
Sensor::Reply Sensor::flashWrite(const Request& request) {
  const std::size_t page = request.payload[0];
  // Words past the page end are dropped, so start 252 stores four words. The reply echoes start
  // and page whether or not the write was in range.
  memory_.flash().write(page, request.argument,
                        std::span(request.payload).subspan(1, kFlashWordsPerFrame));
  Payload words{};
  words[0] = request.argument;
  words[1] = request.payload[0];
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, words))};
}

Sensor::Reply Sensor::flashRead(const Request& request) {
  const std::size_t page = request.payload[0];
  Payload words{};
  words[0] = request.argument;
  words[1] = request.payload[0];
  for (std::size_t i = 0; i < kFlashWordsPerFrame; ++i)
    words[2 + i] = memory_.flash().word(page, request.argument + i);
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, words))};
}

Sensor::Reply Sensor::changeBaud(const Request& request) {
  // Answers with the code and argument echo and fifteen zero words; no rate is changed in this
  // method.
  return {ReplyKind::Command, bytesOf(commandReply(request.command, request.argument, Payload{}))};
}

}  // namespace qxsim

// The 36-byte frames on the wire: request frames from the PC (sync 0x0055,
// command, argument, 15 payload words) and the sensor's replies (sync
// 0x00AA, reply type, then argument echo + 15 words or 16 data words).
// Every word travels high byte first; 32-bit values as low word, high word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qxsim {

constexpr std::size_t kFrameSize = 36;
constexpr std::uint16_t kRequestSync = 0x0055;
constexpr std::uint16_t kReplySync = 0x00AA;

using FrameBytes = std::array<std::uint8_t, kFrameSize>;
using Payload = std::array<std::uint16_t, 15>;
using DataWords = std::array<std::uint16_t, 16>;

void putWord(std::uint8_t* at, std::uint16_t word);
std::uint16_t getWord(const std::uint8_t* at);
std::uint16_t lowWord(std::uint32_t value);
std::uint16_t highWord(std::uint32_t value);
std::uint32_t joinWords(std::uint16_t low, std::uint16_t high);

// A request frame as the PC sends it.
struct Request {
  std::uint16_t command = 0;
  std::uint16_t argument = 0;
  Payload payload{};
};

FrameBytes encodeRequest(const Request& request);
Request decodeRequest(const FrameBytes& frame);

// Reply with type = the command answered, the argument echo and 15 words.
FrameBytes commandReply(std::uint16_t type, std::uint16_t argumentEcho, const Payload& words);
// Data frame (types 8 and 18): 16 words from offset 4.
FrameBytes dataReply(std::uint16_t type, const DataWords& words);

}  // namespace qxsim

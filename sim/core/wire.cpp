/*
 * Packs and unpacks the 36-byte frames: words go big-endian, a request or command reply puts
 * command, argument and 15 payload words after the sync word, and a data reply puts 16 words
 * straight after its type.
 */
#include "sim/core/wire.h"

namespace qxsim {

void putWord(std::uint8_t* at, std::uint16_t word) {
  // High byte first: 0x1234 becomes 0x12, 0x34.
  at[0] = static_cast<std::uint8_t>(word >> 8);
  at[1] = static_cast<std::uint8_t>(word & 0xFF);
}

std::uint16_t getWord(const std::uint8_t* at) {
  return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

std::uint16_t lowWord(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
std::uint16_t highWord(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
// joinWords(0x5678, 0x1234) gives 0x12345678, and lowWord and highWord split it back.
std::uint32_t joinWords(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

FrameBytes encodeRequest(const Request& request) {
  FrameBytes frame{};
  putWord(&frame[0], kRequestSync);
  putWord(&frame[2], request.command);
  putWord(&frame[4], request.argument);
  // Fifteen words from byte 6 end at byte 35, since 6 + 2 × 15 = 36 fills the frame.
  for (std::size_t i = 0; i < request.payload.size(); ++i) putWord(&frame[6 + 2 * i], request.payload[i]);
  return frame;
}

Request decodeRequest(const FrameBytes& frame) {
  // The sync word at bytes 0 and 1 is not read.
  Request request;
  request.command = getWord(&frame[2]);
  request.argument = getWord(&frame[4]);
  for (std::size_t i = 0; i < request.payload.size(); ++i) request.payload[i] = getWord(&frame[6 + 2 * i]);
  return request;
}

FrameBytes commandReply(std::uint16_t type, std::uint16_t argumentEcho, const Payload& words) {
  FrameBytes frame{};
  putWord(&frame[0], kReplySync);
  putWord(&frame[2], type);
  putWord(&frame[4], argumentEcho);
  for (std::size_t i = 0; i < words.size(); ++i) putWord(&frame[6 + 2 * i], words[i]);
  return frame;
}

FrameBytes dataReply(std::uint16_t type, const DataWords& words) {
  FrameBytes frame{};
  putWord(&frame[0], kReplySync);
  putWord(&frame[2], type);
  // Without an argument echo, 16 words from byte 4 end exactly at the frame end: 4 + 2 × 16 = 36.
  for (std::size_t i = 0; i < words.size(); ++i) putWord(&frame[4 + 2 * i], words[i]);
  return frame;
}

}  // namespace qxsim

// The frame protocol as values: encoding a command frame and decoding the
// sensor's 36-byte replies, with no buffers, no port and no state, so the
// same code serves the receive path, the tests and any reader of captured
// bytes.
//
// Command frame (PC -> sensor): sync 0x0055, command, argument, 15 payload
// words.  Reply: 0x00AA, reply type, 32 bytes of body.  Every word goes high
// byte first.  Replies of type 8, 18 and 19 are data frames (16 words); any
// other type is a command reply (argument echo, then 15 words).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qx::wire {

constexpr std::size_t kFrameBytes = 36;
using FrameBytes = std::array<std::uint8_t, kFrameBytes>;
using Words15 = std::array<std::uint16_t, 15>;
using Words16 = std::array<std::uint16_t, 16>;

struct CommandFrame {
  std::uint16_t command = 0;
  std::uint16_t argument = 0;
  Words15 payload{};
};

// The kinds the receive path tells apart.
enum class ReplyKind : std::int16_t { Command = 1, Data = 8, Recorder = 18 };

struct Reply {
  std::uint16_t type = 0;  // the word after the sync word, as received
  ReplyKind kind = ReplyKind::Command;
  // Data frames: the 16 words after the type.  Command replies: the 15
  // words after the argument echo (the 16th stays 0).
  Words16 words{};
};

FrameBytes EncodeCommandFrame(const CommandFrame& frame);
// Reads a big-endian word at a byte offset of a 36-byte frame.
std::uint16_t WordAt(const std::uint8_t* frame, std::size_t offset);
// Decodes 36 bytes as the receive path does (no sync check: the receive
// path is triggered by the sync byte already).
Reply DecodeReply(const std::uint8_t* frame);

// The measured values a data frame carries.  Type 8 (RUN, VIDEO) fills
// every field; the recorder frame (type 18/19) fills Mvalue, Ledge, Redge,
// umValue, edcnt and darkpix and leaves the rest 0.
struct MeasuredValues {
  std::uint16_t Ledge = 0;
  std::uint16_t Redge = 0;
  std::uint16_t Mvalue = 0;
  std::uint32_t umValue = 0;
  std::uint16_t Teach_Value = 0;  // type 8 only: the set point the sensor holds
  std::uint16_t tol = 0;
  std::uint16_t edcnt = 0;
  std::uint16_t mvstart = 0;
  std::uint16_t mvend = 0;
  std::uint16_t dynpow = 0;
  std::uint16_t anaMax = 0;
  std::uint16_t anaMin = 0;
  std::uint16_t instate = 0;
  std::uint16_t videoMax = 0;
  std::uint16_t darkpix = 0;
};

MeasuredValues DecodeDataFrame(const Words16& words);
MeasuredValues DecodeRecorderFrame(const Words16& words);

}  // namespace qx::wire

// Encoding and decoding of the 36-byte frames.
#include "com232/codec.h"

namespace qx::wire {

namespace {

// Words go out high byte first: 0x1234 becomes 0x12, 0x34.
void PutWord(FrameBytes& out, std::size_t offset, std::uint16_t w) {
  out[offset] = static_cast<std::uint8_t>(w >> 8);
  out[offset + 1] = static_cast<std::uint8_t>(w & 0xFF);
}

// The low word fills bits 0 to 15 and the high word bits 16 to 31: low 0x0001, high 0x0002 give
// 0x00020001.
std::uint32_t JoinWords(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

}  // namespace

FrameBytes EncodeCommandFrame(const CommandFrame& frame) {
  FrameBytes out{};
  // Fixed word at offset 0, command at 2, argument at 4, payload words from offset 6, two bytes
  // each.
  PutWord(out, 0, 0x0055);
  PutWord(out, 2, frame.command);
  PutWord(out, 4, frame.argument);
  for (std::size_t i = 0; i < frame.payload.size(); ++i) PutWord(out, 6 + 2 * i, frame.payload[i]);
  return out;
}

std::uint16_t WordAt(const std::uint8_t* frame, std::size_t offset) {
  // Reads a word high byte first, the inverse of PutWord.
  return static_cast<std::uint16_t>((frame[offset] << 8) | frame[offset + 1]);
}

Reply DecodeReply(const std::uint8_t* frame) {
  Reply r;
  r.type = WordAt(frame, 2);
  // Types 8, 18 and 19 carry 16 words from offset 4; any other type is a command reply whose 15
  // words start at offset 6, after the argument word. Both end at byte 36.
  if (r.type == 18 || r.type == 19 || r.type == 8) {
    r.kind = r.type == 8 ? ReplyKind::Data : ReplyKind::Recorder;
    for (std::size_t i = 0; i < 16; ++i) r.words[i] = WordAt(frame, 4 + 2 * i);
  } else {
    r.kind = ReplyKind::Command;
    for (std::size_t i = 0; i < 15; ++i) r.words[i] = WordAt(frame, 6 + 2 * i);
  }
  return r;
}

MeasuredValues DecodeDataFrame(const Words16& w) {
  MeasuredValues v;
  v.Ledge = w[0];
  v.Redge = w[1];
  v.Mvalue = w[2];
  // The value spans words 3 and 4, word 3 being the low half.
  v.umValue = JoinWords(w[3], w[4]);
  v.Teach_Value = w[5];
  v.tol = w[6];
  v.edcnt = w[7];
  v.mvstart = w[8];
  v.mvend = w[9];
  v.dynpow = w[10];
  v.anaMax = w[11];
  v.anaMin = w[12];
  v.instate = w[13];
  v.videoMax = w[14];
  v.darkpix = w[15];
  return v;
}

// A recorder frame carries seven values in its own order; the other fields keep MeasuredValues'
// defaults.
MeasuredValues DecodeRecorderFrame(const Words16& w) {
  MeasuredValues v;
  v.Mvalue = w[0];
  v.Ledge = w[1];
  v.Redge = w[2];
  v.umValue = JoinWords(w[3], w[4]);
  v.edcnt = w[5];
  v.darkpix = w[6];
  return v;
}

}  // namespace qx::wire

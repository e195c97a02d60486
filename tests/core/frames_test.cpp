// Frame building and reply decoding.
#include <gtest/gtest.h>

#include <vector>

#include "com232/frames.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"

namespace {

// Copies the first kFrameSize bytes of the shared write buffer, so a built frame can be compared
// with a plain byte vector.
std::vector<std::uint8_t> WriteBytes() {
  return {Sensor().szWriteBuf.begin(), Sensor().szWriteBuf.begin() + kFrameSize};
}

// Writes a fake reply into the shared read buffer: 0x00 0xAA, the reply type high byte first in
// bytes 2-3, then 16 words from byte 4, where word i is firstWord+i, high byte first.
void SetReply(std::uint16_t type, std::uint16_t firstWord) {
  // The buffer is zeroed first so that bytes left over from an earlier test cannot leak into this
  // reply.
  Sensor().szReadBuf.fill(0);
  Sensor().szReadBuf[0] = 0x00;
  Sensor().szReadBuf[1] = static_cast<char>(0xAA);
  Sensor().szReadBuf[2] = static_cast<char>(type >> 8);
  Sensor().szReadBuf[3] = static_cast<char>(type & 0xFF);
  for (std::size_t i = 0; i < 16; ++i) {
    auto w = static_cast<std::uint16_t>(firstWord + i);
    Sensor().szReadBuf[4 + 2 * i] = static_cast<char>(w >> 8);
    Sensor().szReadBuf[5 + 2 * i] = static_cast<char>(w & 0xFF);
  }
}

TEST(FillTxBuf, BuildsTheFrameHighByteFirst) {
  std::array<std::uint16_t, 16> words{};
  for (std::size_t i = 0; i < 15; ++i) words[i] = static_cast<std::uint16_t>(i + 1);
  // The expected bytes hold 6 header bytes and 15 payload words, so words[15] is never sent.
  FillTxBuf(2, 1, words.data());
  std::vector<std::uint8_t> expected = {0x00, 0x55, 0x00, 0x02, 0x00, 0x01};
  for (int i = 1; i <= 15; ++i) {
    expected.push_back(0x00);
    expected.push_back(static_cast<std::uint8_t>(i));
  }
  EXPECT_EQ(WriteBytes(), expected);
}

TEST(FillTxBuf, LargeWordsKeepBothBytes) {
  std::array<std::uint16_t, 16> words{};
  words[0] = 0xABCD;
  words[14] = 0x0102;
  // words[0] lands in bytes 6-7 and words[14], the last payload word, in bytes 34-35.
  FillTxBuf(0x1234, 0xFFEE, words.data());
  auto b = WriteBytes();
  EXPECT_EQ(b[2], 0x12);
  EXPECT_EQ(b[3], 0x34);
  EXPECT_EQ(b[4], 0xFF);
  EXPECT_EQ(b[5], 0xEE);
  EXPECT_EQ(b[6], 0xAB);
  EXPECT_EQ(b[7], 0xCD);
  EXPECT_EQ(b[34], 0x01);
  EXPECT_EQ(b[35], 0x02);
}

// kind is what GetRxBuf36 should return; dataFrame tells whether all 16 reply words go into pp.
struct DecodeCase {
  std::uint16_t type;
  std::int16_t kind;
  bool dataFrame;
};

class GetRxBuf36Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(GetRxBuf36Test, DecodesByReplyType) {
  const DecodeCase& c = GetParam();
  Sensor().pp.fill(0);
  // A sentinel in pp[15] shows whether the decode wrote the last word.
  Sensor().pp[15] = 0x7777;
  SetReply(c.type, 100);
  EXPECT_EQ(GetRxBuf36(), c.kind);
  if (c.dataFrame) {
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(Sensor().pp[i], 100 + i) << i;
  } else {
    // Command reply: the argument echo is skipped, word 15 keeps its value.
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(Sensor().pp[i], 101 + i) << i;
    EXPECT_EQ(Sensor().pp[15], 0x7777);
  }
}

// Types 8 and 18 return themselves and 19 returns 18; every other type returns 1 and is decoded as
// a command reply, including 0x8008, whose low byte is 8, so the whole word is compared.
INSTANTIATE_TEST_SUITE_P(Types, GetRxBuf36Test,
                         ::testing::Values(DecodeCase{8, 8, true}, DecodeCase{18, 18, true},
                                           DecodeCase{19, 18, true}, DecodeCase{5, 1, false},
                                           DecodeCase{10, 1, false}, DecodeCase{0x8008, 1, false},
                                           DecodeCase{0xFFFF, 1, false}));

TEST(CopyPPtoRAW, SpreadsTheDataFrameWords) {
  for (std::size_t i = 0; i < 16; ++i) Sensor().pp[i] = static_cast<std::uint16_t>(10 + i);
  Sensor().pp[3] = 0x5678;
  Sensor().pp[4] = 0x0001;
  CopyPPtoRAW36();
  EXPECT_EQ(Sensor().Ledge, 10);
  EXPECT_EQ(Sensor().Redge, 11);
  EXPECT_EQ(Sensor().Mvalue, 12);
  EXPECT_EQ(Sensor().umValue, 0x00015678u);
  // Teach_Value goes into the parameter record, not next to the other measured values.
  EXPECT_EQ(Sensor().parameter.Teach_Value, 15);
  EXPECT_EQ(Sensor().darkpix, 25);
  // Reads the same pp in recorder order and overwrites the values the data-frame copy just set.
  CopyPPtoRAW18();
  EXPECT_EQ(Sensor().Mvalue, 10);
  EXPECT_EQ(Sensor().Ledge, 11);
  EXPECT_EQ(Sensor().Redge, 12);
  EXPECT_EQ(Sensor().edcnt, 15);
  EXPECT_EQ(Sensor().darkpix, 16);
}

}  // namespace

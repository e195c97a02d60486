// The parameter record: wire form, round trips and band lines.
#include <gtest/gtest.h>

#include <cstring>

#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/parameter.h"
#include "com232/parameter_fields.h"
#include "com232/sensor_context.h"

namespace {

// Resets the shared Sensor() parameter and hardware state before each test, so that no test sees
// another test's changes.
class ParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetParameterDefaults();
    SetHardwareDefaults();
  }
};

TEST_F(ParameterTest, DefaultPara1EndsWithSlopeAndOffsetLowWordFirst) {
  // Set 1 goes into pp and FillTxBuf lays its words from byte 6, so bytes 28-35 hold payload words
  // 11-14.
  CopyVarsToPP(1);
  FillTxBuf(1, 1, Sensor().pp.data());
  // um_Slope is 1024 (0x0400) low word first with high word 0, and um_Offset is 0x7FFF with high
  // word 0.
  const std::array<std::uint8_t, 8> tail = {0x04, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00};
  for (std::size_t i = 0; i < tail.size(); ++i)
    EXPECT_EQ(static_cast<std::uint8_t>(Sensor().szWriteBuf[28 + i]), tail[i]) << i;
}

TEST_F(ParameterTest, RoundTripOfBothSetsLeavesTheRecordUnchanged) {
  Sensor().parameter.um_Slope = 0x12345678;
  // Both words of this value are non-zero, so losing the high word in the round trip would show.
  Sensor().parameter.um_Offset = 0xFFFFE3BF;
  Sensor().parameter.Para11 = 777;
  const ParameterRecord before = Sensor().parameter;
  for (std::uint16_t set : {0, 1}) {
    CopyVarsToPP(set);
    CopyPPtoVars(set);
  }
  // memcmp covers the whole record, so any field the two copies fail to restore makes the test
  // fail.
  EXPECT_EQ(0, std::memcmp(&before, &Sensor().parameter, sizeof before));
}

TEST_F(ParameterTest, Para0CopyLeavesPara1AndHeaderAlone) {
  for (std::size_t i = 0; i < 16; ++i) Sensor().pp[i] = static_cast<std::uint16_t>(900 + i);
  CopyPPtoVars(0);
  EXPECT_EQ(Sensor().parameter.Power, 900);
  // Word 14 of set 0 is Video_Thd_Mode; the set 1 fields and the sync header keep their defaults
  // (40, 1024, 0x55).
  EXPECT_EQ(Sensor().parameter.Video_Thd_Mode, 914);
  EXPECT_EQ(Sensor().parameter.Video_Thd_Fix, 40);
  EXPECT_EQ(Sensor().parameter.um_Slope, 1024u);
  EXPECT_EQ(Sensor().parameter.sync, 0x55);
}

TEST_F(ParameterTest, Para1HighWordsGiveValuesAbove65535) {
  Sensor().pp.fill(0);
  // Words 11-14 get 1 to 4, giving um_Slope = 2<<16|1 and um_Offset = 4<<16|3.
  Sensor().pp[11] = 1;
  Sensor().pp[12] = 2;
  Sensor().pp[13] = 3;
  Sensor().pp[14] = 4;
  CopyPPtoVars(1);
  EXPECT_EQ(Sensor().parameter.um_Slope, 0x00020001u);
  EXPECT_EQ(Sensor().parameter.um_Offset, 0x00040003u);
}

struct BandCase {
  std::uint16_t teach, upper, lower;
  std::uint16_t expectUp, expectLo;
};

class BandLines : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandLines, AreClampedWithSignedArithmetic) {
  SetParameterDefaults();
  SetHardwareDefaults();
  const BandCase& c = GetParam();
  Sensor().parameter.Teach_Value = c.teach;
  Sensor().parameter.Upper_Tolerance = c.upper;
  Sensor().parameter.Lower_Tolerance = c.lower;
  // CopyVarsToPP(0) also fills the reference and tolerance line arrays; the indices sample them
  // and show the reference line flat at the teach value.
  CopyVarsToPP(0);
  EXPECT_EQ(Sensor().REFArray[0], c.teach);
  EXPECT_EQ(Sensor().REFArray[255], c.teach);
  EXPECT_EQ(Sensor().upTHDArray[17], c.expectUp);
  EXPECT_EQ(Sensor().loTHDArray[200], c.expectLo);
}

// 512±100 gives 612 and 412; 50-100 stops at 0 instead of wrapping; 4000+200 stops at 4096;
// 4096-4096 gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, BandLines,
                         ::testing::Values(BandCase{512, 100, 100, 612, 412},
                                           BandCase{50, 100, 100, 150, 0},
                                           BandCase{4000, 200, 100, 4096, 3900},
                                           BandCase{4096, 0, 4096, 4096, 0}));

// carriers counts the fields that cover each set and word; a wide field also covers the next word.
TEST(ParameterFields, EachPayloadWordOfEachSetIsCarriedByExactlyOneField) {
  std::array<std::array<int, 15>, 2> carriers{};
  for (const ParaField& f : ParaFields()) {
    // Both limits are checked before indexing, so an out-of-range field fails the test instead of
    // writing past carriers.
    ASSERT_LT(f.set, 2) << f.key;
    ASSERT_LT(f.word + (f.wide ? 1 : 0), 15) << f.key;
    ++carriers[f.set][f.word];
    if (f.wide) ++carriers[f.set][f.word + 1];
    // A field has control 0 exactly when its panel is None.
    EXPECT_EQ(f.panel == ParaPanel::None, f.control == 0) << f.key;
  }
  for (std::size_t set = 0; set < 2; ++set)
    for (std::size_t word = 0; word < 15; ++word) EXPECT_EQ(carriers[set][word], 1) << set << "/" << word;
}

TEST(ParameterFields, WordsLandInTheFieldsTheSensorKeepsThere) {
  struct Case {
    std::uint16_t set, word;
    std::uint16_t ParameterRecord::*field;
  };
  const Case cases[] = {
      {0, 0, &ParameterRecord::Power},          {0, 4, &ParameterRecord::Eval_Begin},
      {0, 6, &ParameterRecord::Teach_Value},    {0, 14, &ParameterRecord::Video_Thd_Mode},
      {1, 0, &ParameterRecord::Video_Thd_Fix},  {1, 3, &ParameterRecord::RS_232_Baudrate},
      {1, 7, &ParameterRecord::Trigger_Pixel},  {1, 10, &ParameterRecord::Para11},
  };
  for (const Case& c : cases) {
    std::array<std::uint16_t, 15> words{};
    // The words depend on the set (100s or 200s) and the index, so a value taken from the wrong
    // set or word would differ.
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(100 * (c.set + 1) + i);
    ParameterRecord record{};
    ParaSetFromWords(c.set, words.data(), record);
    EXPECT_EQ(record.*c.field, words[c.word]) << c.set << "/" << c.word;
  }
}

}  // namespace

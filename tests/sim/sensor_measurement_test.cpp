// What the sensor measures: data frames, evaluation modes and window,
// thresholds, light power, the video blocks and the recorder frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "bench_line.h"

namespace qxsim::test {
namespace {

// QX-25: 4096 pixels, 16 pixels per video sample, converter 0..255.
// The object's shadow runs from 1600 to 2400.
class Measuring : public ::testing::Test {
 protected:
  // Motion::still(2000, 800) gives the shadow from 1600 to 2400 that every test of this fixture
  // relies on.
  Measuring() { line.sensor.setMotion(Motion::still(2000, 800)); }

  // Returns a reference into the sensor's RAM, so assigning through it changes what the next frame
  // is measured with.
  ParamSet& ram(int set) { return line.sensor.memory().para(Store::Ram, set); }
  Bytes frame() { return line.exchange(request(8)); }
  // Reads the 256-sample curve as four command-9 blocks of 64 words, at starts 0, 64, 128 and 192,
  // with the selector in P0. The guard on i stops a short block from being read past its end.
  Curve readVideo(std::uint16_t selector) {
    Curve curve{};
    for (std::uint16_t start = 0; start < 256; start += 64) {
      Payload p{};
      p[0] = selector;
      const Bytes block = line.exchange(request(9, start, p));
      EXPECT_EQ(block.size(), 128u);
      for (std::size_t i = 0; i < 64 && 2 * i + 1 < block.size(); ++i) curve[start + i] = wordAt(block, 2 * i);
    }
    return curve;
  }

  BenchLine line;
};

TEST_F(Measuring, DataFrameDescribesTheShadow) {
  const Bytes f = frame();
  ASSERT_EQ(f.size(), 36u);
  EXPECT_EQ(wordAt(f, 0), kReplySync);
  EXPECT_EQ(wordAt(f, 2), 8);
  // An edge tolerance of 24 pixels is one and a half video samples of 16 pixels.
  EXPECT_NEAR(dataWord(f, 0), 1600, 24) << "Ledge";
  EXPECT_NEAR(dataWord(f, 1), 2400, 24) << "Redge";
  EXPECT_EQ(dataWord(f, 7), 2) << "edges";
  EXPECT_EQ(dataWord(f, 8), 0) << "no dark run at the window start";
  EXPECT_EQ(dataWord(f, 9), 0) << "no dark run at the window end";
  EXPECT_EQ(dataWord(f, 10), ram(0)[para0::kPower]);
  EXPECT_NEAR(dataWord(f, 15), 800, 48) << "dark pixels";
  // 102 is 40 % of the 255 full scale, the factory fixed threshold.
  EXPECT_GT(dataWord(f, 14), 102) << "video maximum above the 40 % threshold";
  EXPECT_LE(dataWord(f, 14), 255);
  EXPECT_EQ(dataWord(f, 6), 50) << "Hardware-Mode 1: the housing's potentiometer";
  // With Hardware-Mode 0, word D6 follows the RAM upper tolerance instead of the fixed 50.
  ram(0)[para0::kHardwareMode] = 0;
  EXPECT_EQ(dataWord(frame(), 6), ram(0)[para0::kUpperTolerance]);
}

TEST_F(Measuring, EvaluationModeChoosesTheMeasuredValue) {
  struct Case {
    EvalMode mode;
    int expected;
  };
  // With the shadow at 1600..2400, the width is 2400 - 1600 = 800 and the centre is (1600 + 2400)
  // / 2 = 2000. There is no gap, so the gap mode gives 0.
  for (const Case c : {Case{EvalMode::LeftEdge, 1600}, Case{EvalMode::RightEdge, 2400},
                       Case{EvalMode::Width, 800}, Case{EvalMode::Centre, 2000},
                       Case{EvalMode::Gap, 0}}) {
    ram(0)[para0::kEvalMode] = static_cast<std::uint16_t>(c.mode);
    const Bytes f = frame();
    const int ledge = dataWord(f, 0), redge = dataWord(f, 1), mvalue = dataWord(f, 2);
    EXPECT_NEAR(mvalue, c.expected, 24) << "mode " << static_cast<int>(c.mode);
    // Width and centre must match the edges reported in the same frame exactly, not just within
    // tolerance.
    if (c.mode == EvalMode::Width) {
      EXPECT_EQ(mvalue, redge - ledge);
    }
    if (c.mode == EvalMode::Centre) {
      EXPECT_EQ(mvalue, (ledge + redge) / 2);
    }
  }
}

TEST_F(Measuring, LengthFollowsSlopeAndOffsetIn32Bits) {
  struct Case {
    std::uint32_t slope, offset;
    std::int64_t um;  // for a measured value v: slope * v / 1024 + offset - 32767
  };
  // Width mode keeps the measured value near 800 in every case.
  ram(0)[para0::kEvalMode] = static_cast<std::uint16_t>(EvalMode::Width);
  // The um field holds offset - 32767. For example, 32667 - 32767 = -100, so slope 2048 gives 2 *
  // v - 100. Offset 0 gives a negative length, which wraps when cast to 32 bits.
  for (const Case c : {Case{1024, 32767, 0}, Case{2048, 32667, -100}, Case{1024, 0, -32767},
                       Case{6400, 32767 + 70000, 70000}}) {
    setCalibration(ram(1), c.slope, c.offset);
    const Bytes f = frame();
    const std::int64_t v = dataWord(f, 2);
    const auto expected = static_cast<std::uint32_t>(static_cast<std::int64_t>(c.slope) * v / 1024 + c.um);
    // The length spans two data words, D3 as the low word and D4 as the high word.
    EXPECT_EQ(joinWords(dataWord(f, 3), dataWord(f, 4)), expected) << "slope " << c.slope;
  }
}

TEST_F(Measuring, EvaluationWindowLimitsTheEdges) {
  ram(0)[para0::kEvalBegin] = 2000;  // the left edge lies outside
  Bytes f = frame();
  EXPECT_EQ(dataWord(f, 7), 1);
  EXPECT_EQ(dataWord(f, 0), dataWord(f, 1)) << "one edge: both edge words carry it";
  EXPECT_NEAR(dataWord(f, 0), 2400, 24);
  EXPECT_GT(dataWord(f, 8), dataWord(f, 9)) << "the dark run lies at the window start";

  ram(0)[para0::kEvalBegin] = 1;
  ram(0)[para0::kEvalEnd] = 2000;  // now the right edge lies outside
  f = frame();
  EXPECT_EQ(dataWord(f, 7), 1);
  EXPECT_NEAR(dataWord(f, 0), 1600, 24);
  EXPECT_LT(dataWord(f, 8), dataWord(f, 9)) << "the dark run lies at the window end";

  // A window from 2500 to 3000 holds no shadow at all, so there are no edges, the measured value
  // is 0 and there are no dark pixels.
  ram(0)[para0::kEvalBegin] = 2500;
  ram(0)[para0::kEvalEnd] = 3000;
  f = frame();
  EXPECT_EQ(dataWord(f, 7), 0);
  EXPECT_EQ(dataWord(f, 2), 0);
  EXPECT_EQ(dataWord(f, 15), 0);
}

// Expected dark counts of 816 and 4080 lie within the 48-pixel tolerance of the 800-pixel shadow
// and the 4096-pixel line.
TEST_F(Measuring, FixedThresholdIsAPercentageOfFullScale) {
  struct Case {
    std::uint16_t percent;
    std::uint16_t edges;
    int darkPixels;
  };
  // 0 %: nothing lies below; 40 %: the shadow; 120 %: the whole line.
  for (const Case c : {Case{0, 0, 0}, Case{40, 2, 816}, Case{120, 0, 4080}}) {
    ram(1)[para1::kVideoThdFix] = c.percent;
    const Bytes f = frame();
    EXPECT_EQ(dataWord(f, 7), c.edges) << c.percent << " %";
    EXPECT_NEAR(dataWord(f, 15), c.darkPixels, 48) << c.percent << " %";
  }
}

TEST_F(Measuring, AutoThresholdUsesTheStoredProfile) {
  // Video threshold mode 1 compares against the stored RAM threshold curve instead of the fixed
  // percentage.
  ram(0)[para0::kVideoThdMode] = 1;
  line.sensor.memory().threshold(Store::Ram).fill(0);
  EXPECT_EQ(dataWord(frame(), 7), 0) << "nothing lies below a zero profile";

  // Store 70 % of the open beam, as the operator does with the section uncovered.
  line.sensor.setMotion(Motion::still(0, 0));
  Payload target{};
  target[0] = 1;
  // Command 13 with start 70 and P0 = 1 stores 70 % of the current open-beam profile, in RAM only.
  line.exchange(request(13, 70, target));
  line.sensor.setMotion(Motion::still(2000, 800));
  const Bytes f = frame();
  EXPECT_EQ(dataWord(f, 7), 2);
  EXPECT_NEAR(dataWord(f, 0), 1600, 24);
  // The fixed percentage no longer matters.
  ram(1)[para1::kVideoThdFix] = 120;
  EXPECT_EQ(dataWord(frame(), 7), 2);
}

TEST_F(Measuring, PowerSetsTheBrightness) {
  std::uint16_t previous = 0;
  // Each power step must raise the video maximum strictly above the one before.
  for (std::uint16_t power : {0, 250, 500, 1000}) {
    ram(0)[para0::kPower] = power;
    const std::uint16_t videoMax = dataWord(frame(), 14);
    EXPECT_GT(videoMax, previous) << power;
    previous = videoMax;
  }
  ram(0)[para0::kPower] = 0;  // too dark for the 40 % threshold: no edges
  EXPECT_EQ(dataWord(frame(), 7), 0);
}

TEST_F(Measuring, VideoBlocksCarryOneScanOfTheProfile) {
  // The object races across the line while the four blocks are read: they
  // still show one shadow, taken when block 0 was asked for.
  line.sensor.setMotion(Motion::path({{0.0, 500, 800}, {1.0, 3500, 800}}));
  // The object moves from centre 500 to centre 3500 in one second, so block 0 sees a shadow near
  // 100..900.
  const Curve video = readVideo(0);
  int edges = 0;
  // Counts crossings of 102, which is 40 % of 255, between neighbouring samples. A single shadow
  // gives exactly two crossings.
  for (std::size_t i = 1; i < video.size(); ++i) edges += (video[i] < 102) != (video[i - 1] < 102);
  EXPECT_EQ(edges, 2);
  // Index 37 is pixel 600, inside the shadow at block 0's time. Index 125 is pixel 2000, outside
  // it.
  EXPECT_LT(video[600 / 16], 30) << "shadow where the object was at block 0";
  EXPECT_GT(video[2000 / 16], 102);
}

TEST_F(Measuring, BlockSelectorPicksProfileOrThresholdCurve) {
  // Each threshold curve gets its own ramp, so selectors 1 and 2 can be told apart from each other
  // and from the profile.
  Curve& ramCurve = line.sensor.memory().threshold(Store::Ram);
  Curve& eeCurve = line.sensor.memory().threshold(Store::Eeprom);
  for (std::size_t i = 0; i < 256; ++i) {
    ramCurve[i] = static_cast<std::uint16_t>(i);
    eeCurve[i] = static_cast<std::uint16_t>(1000 + i);
  }
  EXPECT_EQ(readVideo(1), ramCurve);
  EXPECT_EQ(readVideo(2), eeCurve);
  const Curve video = readVideo(0);
  EXPECT_LT(video[2000 / 16], 30);
  EXPECT_GT(video[1000 / 16], 102);
}

// Two sensors built with the same seed must return identical blocks, and different seeds must give
// different blocks.
TEST_F(Measuring, NoiseIsSeeded) {
  const auto profileWith = [](std::uint64_t seed) {
    Config config;
    config.seed = seed;
    BenchLine other(config);
    Payload p{};
    return other.exchange(request(9, 0, p));
  };
  EXPECT_EQ(profileWith(7), profileWith(7));
  EXPECT_NE(profileWith(7), profileWith(8));
}

// Command 18 takes RAM set 0 as its payload. Its words are laid out differently from a data frame:
// D0 measured value, D1 and D2 edges, D3/D4 length, D5 edge count, D6 dark pixels, D7 to D15 zero.
TEST_F(Measuring, RecorderFrameCarriesItsSevenWords) {
  const Bytes f = line.exchange(request(18, 0, ram(0)));
  ASSERT_EQ(f.size(), 36u);
  EXPECT_EQ(wordAt(f, 2), 18);
  EXPECT_NEAR(dataWord(f, 1), 1600, 24) << "Ledge";
  EXPECT_NEAR(dataWord(f, 2), 2400, 24) << "Redge";
  EXPECT_EQ(dataWord(f, 0), dataWord(f, 2)) << "Mvalue by Eval-Mode 1";
  const std::uint32_t um = joinWords(dataWord(f, 3), dataWord(f, 4));
  // The length must equal lengthUm applied to D0 with the RAM slope and offset.
  EXPECT_EQ(um, lengthUm(dataWord(f, 0), slopeOf(ram(1)), offsetOf(ram(1))));
  EXPECT_EQ(dataWord(f, 5), 2);
  EXPECT_NEAR(dataWord(f, 6), 800, 48);
  for (std::size_t i = 7; i < 16; ++i) EXPECT_EQ(dataWord(f, i), 0);
}

TEST_F(Measuring, In0TriggerShowsInTheInputStates) {
  // Input state 2 plus the IN0 pulse at 2 s makes 3. The frame after that reads 2 again.
  line.sensor.setInputs(2);
  line.sensor.triggerIn0(2.0);
  line.readUntil(2.0);
  EXPECT_EQ(dataWord(line.exchange(request(8)), 13), 3) << "measured during the IN0 pulse";
  EXPECT_EQ(dataWord(line.exchange(request(8)), 13), 2);
}

class Streaming : public Measuring {
 protected:
  // Writes RAM set 1 back through command 1, with start 1 selecting set 1 and kRs232Mode = 1, so
  // unasked recorder frames start at t = 0.
  Streaming() {
    ParamSet p1 = ram(1);
    p1[para1::kRs232Mode] = 1;
    line.exchange(request(1, 1, p1));  // at t = 0
  }
};

TEST_F(Streaming, In0TriggersSendRecorderFramesUnasked) {
  line.sensor.triggerIn0(2.0);
  line.sensor.triggerIn0(3.0);
  // The earliest pending trigger decides the next output time.
  EXPECT_DOUBLE_EQ(line.sensor.nextOutputTime(), 2.0);
  const Bytes first = line.readUntil(2.1);
  ASSERT_EQ(first.size(), 36u);
  // Unasked frames are recorder frames, command 18.
  EXPECT_EQ(wordAt(first, 2), 18);
  EXPECT_EQ(line.readUntil(3.1).size(), 36u);
}

TEST_F(Streaming, RequestsHoldUnaskedFramesBack) {
  line.readUntil(1.0);
  line.sensor.setIn0Period(0.5);  // from now on
  // A period of 0.5 starting at t = 1.0 gives no trigger before 1.5.
  EXPECT_TRUE(line.readUntil(1.4).empty());
  const Bytes streamed = line.readUntil(3.1);
  EXPECT_EQ(streamed.size(), 4u * 36) << "triggers at 1.5, 2.0, 2.5, 3.0";
  // The request at 3.1 s silences unasked frames for a second: nothing arrives by 4.1 s, then the
  // triggers at 4.5 and 5.0 s give two frames.
  line.send(request(0));  // quiets the sensor
  EXPECT_TRUE(line.readUntil(4.1).empty());
  EXPECT_EQ(line.readUntil(5.1).size(), 2u * 36) << "back after a quiet second";
}

TEST_F(Streaming, OtherModesSendNothingUnasked) {
  ParamSet p1 = ram(1);
  p1[para1::kRs232Mode] = 0;
  // Mode 0 in RAM set 1 stops streaming, so setting an IN0 period schedules no output.
  line.exchange(request(1, 1, p1));
  line.sensor.setIn0Period(0.5);
  EXPECT_EQ(line.sensor.nextOutputTime(), kNever);
  EXPECT_TRUE(line.readUntil(5.0).empty());
}

}  // namespace
}  // namespace qxsim::test

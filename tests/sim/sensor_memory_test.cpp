// Parameter sets in RAM and EEPROM, power cycles, teach, calibration,
// threshold storage and the X-FLASH, as seen over the line.
#include <gtest/gtest.h>

#include <cmath>

#include "bench_line.h"

namespace qxsim::test {
namespace {

// Builds a payload counting up from base, so each word shows which set and position it came from.
Payload setOf(std::uint16_t base) {
  Payload p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint16_t>(base + i);
  return p;
}

// Collects the reply's payload words through replyWord, so whole sets can be compared.
Payload replyPayload(const Bytes& reply) {
  Payload p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = replyWord(reply, i);
  return p;
}

// Commands 1 and 3 write a parameter set to RAM and EEPROM, and 2 and 4 read from them. The start
// word selects the set.
TEST(SensorMemory, WritesLandInTheirStoreAndReadsReturnThem) {
  BenchLine line;
  const Payload ramSet = setOf(100);
  const Payload eeSet = setOf(200);
  // A write answers with its own command and echoes the stored set.
  const Bytes written = line.exchange(request(1, 1, ramSet));
  EXPECT_EQ(wordAt(written, 2), 1);
  EXPECT_EQ(replyPayload(written), ramSet);
  line.exchange(request(3, 0, eeSet));

  // Reads ignore the payload the PC sends along.
  EXPECT_EQ(replyPayload(line.exchange(request(2, 1, setOf(7)))), ramSet);
  EXPECT_EQ(replyPayload(line.exchange(request(4, 0, setOf(7)))), eeSet);
  // RAM set 0 was never written, so it must differ from the EEPROM set 0 just written.
  EXPECT_NE(replyPayload(line.exchange(request(2, 0))), eeSet) << "EEPROM write leaked into RAM";
  EXPECT_NE(replyPayload(line.exchange(request(4, 1))), ramSet) << "RAM write leaked into EEPROM";
}

TEST(SensorMemory, PowerCycleRefillsRamFromEeprom) {
  BenchLine line;
  line.exchange(request(3, 0, setOf(300)));
  line.exchange(request(1, 0, setOf(400)));
  // The RAM threshold curve is spoiled too, to show that the power cycle reloads it.
  line.sensor.memory().threshold(Store::Ram).fill(9);
  // After the cycle, RAM set 0 returns the 300-based EEPROM set, not the 400-based one written to
  // RAM.
  line.sensor.powerCycle();
  EXPECT_EQ(replyPayload(line.exchange(request(2, 0))), setOf(300));
  EXPECT_EQ(replyPayload(line.exchange(request(4, 0))), setOf(300));
  EXPECT_EQ(line.sensor.memory().threshold(Store::Ram), line.sensor.memory().threshold(Store::Eeprom));
}

// Each listed model gets factory EEPROM sets with the window end at its pixel count, a fixed
// threshold of 40 %, slope pitch * 1024 rounded (a 14 µm pitch would give 14336) and offset
// kOffsetBias.
TEST(SensorMemory, FactorySetsSuitTheModel) {
  for (const char* name : {"QX-25", "QX-100", "QX-F-6"}) {
    BenchLine line(*Config::forModel(name));
    const Payload p0 = replyPayload(line.exchange(request(4, 0)));
    const Payload p1 = replyPayload(line.exchange(request(4, 1)));
    const Model& model = line.sensor.config().model;
    EXPECT_EQ(p0[para0::kEvalEnd], model.virtPixels) << name;
    EXPECT_EQ(p1[para1::kVideoThdFix], 40) << name;
    EXPECT_EQ(joinWords(p1[para1::kSlopeLow], p1[para1::kSlopeHigh]),
              static_cast<std::uint32_t>(std::lround(model.pitchUm * 1024)))
        << name;
    EXPECT_EQ(joinWords(p1[para1::kOffsetLow], p1[para1::kOffsetHigh]), kOffsetBias) << name;
  }
}

TEST(SensorMemory, TeachTakesTheCurrentMeasuredValueIntoRam) {
  BenchLine line;
  // The object covers 1200..1800, and the factory evaluation mode measures the right edge.
  line.sensor.setMotion(Motion::still(1500, 600));  // right edge near 1800
  // Command 6 teaches. Its reply carries RAM set 0 with the taught value at kTeachValue.
  const Bytes reply = line.exchange(request(6, 0, setOf(1)));
  const std::uint16_t taught = replyWord(reply, para0::kTeachValue);
  EXPECT_NEAR(taught, 1800, 24);
  EXPECT_EQ(line.sensor.memory().para(Store::Ram, 0)[para0::kTeachValue], taught);
  // Teach changes RAM only, so EEPROM keeps its earlier value.
  EXPECT_NE(line.sensor.memory().para(Store::Eeprom, 0)[para0::kTeachValue], taught);
  EXPECT_EQ(dataWord(line.exchange(request(8)), 5), taught) << "D5 reports the teach value";
}

// Splits slope and offset into a low word then a high word, the order that slopeOf and offsetOf
// read back.
Payload calibrationWords(std::uint32_t slope, std::uint32_t offset) {
  Payload p{};
  p[0] = lowWord(slope);
  p[1] = highWord(slope);
  p[2] = lowWord(offset);
  p[3] = highWord(offset);
  return p;
}

TEST(SensorMemory, CalibrationSetsSlopeAndOffsetOnlyInCalibrationMode) {
  BenchLine line;
  const std::uint32_t factorySlope = slopeOf(line.sensor.memory().para(Store::Ram, 1));

  // Command 12 with start 2 sets the calibration. Outside calibration mode it changes nothing, so
  // the reply still shows the factory slope.
  Bytes reply = line.exchange(request(12, 2, calibrationWords(34052, 32712)));
  EXPECT_EQ(joinWords(replyWord(reply, 0), replyWord(reply, 1)), factorySlope) << "not in calibration mode";

  // Start 1 enters calibration mode, and start 0 at the end leaves it.
  line.exchange(request(12, 1));
  EXPECT_TRUE(line.sensor.calibrating());
  // An offset below -32767 µm travels as a 32-bit two's complement.
  reply = line.exchange(request(12, 2, calibrationWords(34052, 0xFFFFE3BF)));
  // Reply bytes 6 to 13 must carry the two 32-bit words exactly as they were sent.
  EXPECT_EQ(Bytes(reply.begin() + 6, reply.begin() + 14),
            (Bytes{0x85, 0x04, 0x00, 0x00, 0xE3, 0xBF, 0xFF, 0xFF}));
  const ParamSet& p1 = line.sensor.memory().para(Store::Ram, 1);
  EXPECT_EQ(slopeOf(p1), 34052u);
  EXPECT_EQ(offsetOf(p1), 0xFFFFE3BFu);
  // Only RAM set 1 changes; EEPROM keeps the factory slope.
  EXPECT_EQ(slopeOf(line.sensor.memory().para(Store::Eeprom, 1)), factorySlope);

  line.exchange(request(12, 0));
  EXPECT_FALSE(line.sensor.calibrating());
}

TEST(SensorMemory, CalibrationModeMeasuresTheObjectWidth) {
  BenchLine line;  // factory Eval-Mode 1: the right edge
  line.sensor.setMotion(Motion::still(2000, 700));
  // The object covers 1650..2350. Outside calibration the measured value is the right edge, 2350;
  // in calibration mode it is the width, 700.
  EXPECT_NEAR(dataWord(line.exchange(request(8)), 2), 2350, 24);
  line.exchange(request(12, 1));
  EXPECT_NEAR(dataWord(line.exchange(request(8)), 2), 700, 24);
  line.exchange(request(12, 0));
  EXPECT_NEAR(dataWord(line.exchange(request(8)), 2), 2350, 24);
}

// The demo's two objects in turn: a calibration taking one point per pass
// gets two different sizes, and the same size again a pass later.
TEST(SensorMemory, SwapMotionShowsACalibrationTwoSizes) {
  BenchLine line;
  // swapMotion alternates two objects sized from the model, here widths near 4096 / 5 = 819 and
  // 4096 / 3 = 1365 pixels.
  line.sensor.setMotion(swapMotion(line.sensor.config().model));
  line.exchange(request(12, 1));
  const auto widthAt = [&](double t) {
    // Advances the clock to t before measuring, so each call sees the object present at that time.
    line.readUntil(t);
    return static_cast<int>(dataWord(line.exchange(request(8)), 2));
  };
  const int first = widthAt(1.0);
  const int second = widthAt(7.0);
  EXPECT_NEAR(first, 4096 / 5, 24);
  EXPECT_NEAR(second, 4096 / 3, 24);
  EXPECT_NEAR(widthAt(13.0), first, 24) << "the first object comes back";
  EXPECT_NEAR(widthAt(4.0 + 18.0), second, 24);
}

TEST(SensorMemory, AutoThresholdIsStoredInRamOrInEepromAndRam) {
  BenchLine line;
  line.sensor.setMotion(Motion::still(0, 0));  // uncovered section
  const Curve eepromBefore = line.sensor.memory().threshold(Store::Eeprom);
  Payload target{};
  target[0] = 1;
  // Command 13 with start 50 and P0 = 1 stores 50 % of the open profile in RAM only, so each RAM
  // value lies within 2 of half the profile.
  const Bytes reply = line.exchange(request(13, 50, target));
  EXPECT_EQ(wordAt(reply, 2), 13);
  const Curve ram = line.sensor.memory().threshold(Store::Ram);
  EXPECT_EQ(line.sensor.memory().threshold(Store::Eeprom), eepromBefore);

  const Curve open = line.sensor.preview(line.t).profile;
  for (std::size_t i = 0; i < ram.size(); ++i) EXPECT_NEAR(ram[i], open[i] / 2, 2) << i;

  // P0 = 2 stores into both EEPROM and RAM. 30 % gives a lower curve than the earlier 50 % one.
  target[0] = 2;
  line.exchange(request(13, 30, target));
  EXPECT_EQ(line.sensor.memory().threshold(Store::Eeprom), line.sensor.memory().threshold(Store::Ram));
  EXPECT_LT(line.sensor.memory().threshold(Store::Ram)[128], ram[128]);
}

// Command 102 writes P1..P8 to the page in P0 from the start word. Command 103 reads them back,
// starting at reply word 2.
TEST(SensorMemory, XFlashClearWriteAndReadBack) {
  BenchLine line;
  Payload write{};
  write[0] = 9;  // page
  for (std::size_t i = 1; i <= 8; ++i) write[i] = static_cast<std::uint16_t>(0x7FF0 + i);
  const Bytes echo = line.exchange(request(102, 248, write));
  EXPECT_EQ(wordAt(echo, 2), 102);
  EXPECT_EQ(replyWord(echo, 0), 248) << "start echo at bytes 6-7";
  EXPECT_EQ(replyWord(echo, 1), 9) << "page echo at bytes 8-9";

  Payload where{};
  where[0] = 9;
  Bytes read = line.exchange(request(103, 248, where));
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(replyWord(read, 2 + i), 0x7FF1 + i);

  // Flash only clears bits: a second write without a clear gives the AND.
  write[1] = 0x00FF;
  line.exchange(request(102, 248, write));
  read = line.exchange(request(103, 248, where));
  EXPECT_EQ(replyWord(read, 2), 0x7FF1 & 0x00FF);

  // Command 101 clears the flash, returning the word to XFlash::kErased.
  line.exchange(request(101));
  read = line.exchange(request(103, 248, where));
  EXPECT_EQ(replyWord(read, 2), XFlash::kErased);
}

TEST(SensorMemory, ResetOfAnalogExtremesStartsThemAfresh) {
  BenchLine line;
  // The object moves from centre 1000 to 3000 in one second, so the right edge goes from about
  // 1200 to 3200 and D11 - D12 exceeds 1500.
  line.sensor.setMotion(Motion::path({{0, 1000, 400}, {1, 3000, 400}}));
  line.exchange(request(8));
  line.t = 1.0;
  const Bytes spread = line.exchange(request(8));
  EXPECT_GT(dataWord(spread, 11) - dataWord(spread, 12), 1500);

  // Command 11 resets the extremes, so in the next frame both D11 and D12 equal that frame's
  // measured value.
  line.exchange(request(11));
  const Bytes after = line.exchange(request(8));
  EXPECT_EQ(dataWord(after, 11), dataWord(after, 2));
  EXPECT_EQ(dataWord(after, 12), dataWord(after, 2));
}

}  // namespace
}  // namespace qxsim::test

// The sensor's line: reply timing, baud rates, and recovery from bad input.
#include <gtest/gtest.h>

#include "bench_line.h"
#include "sim/core/line.h"
#include "sim/core/noise.h"

namespace qxsim::test {
namespace {

constexpr double kEps = 1e-9;

Payload counting() {
  Payload p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint16_t>(i + 1);
  return p;
}

TEST(SensorLine, ReplyBytesBecomeReadableOneByOneAtTheLineRate) {
  BenchLine line;  // 19200 baud, 1 ms processing
  const double byte = byteTime(19200);
  line.send(request(5, 0, counting()));
  const double replyStart = 36 * byte + 0.001;

  EXPECT_TRUE(line.readUntil(replyStart + byte - kEps).empty());
  EXPECT_EQ(line.readUntil(replyStart + byte + kEps).size(), 1u);
  EXPECT_EQ(line.readUntil(replyStart + 36 * byte - kEps).size(), 34u);
  const Bytes last = line.readUntil(replyStart + 36 * byte + kEps);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0], 15);  // low byte of P14
  EXPECT_EQ(line.sensor.nextOutputTime(), kNever);
}

TEST(SensorLine, RequestsSentBackToBackQueueOnTheWire) {
  BenchLine line;
  const double byte = byteTime(19200);
  line.send(request(5));
  line.send(request(5));  // goes out after the first has left the PC
  EXPECT_NEAR(line.sensor.frames().at(1).time, 72 * byte, kEps);
  EXPECT_EQ(line.readUntil(72 * byte + 0.001 + kEps).size(), 36u);
  EXPECT_EQ(line.readUntil(72 * byte + 0.001 + 36 * byte - kEps).size(), 35u);
  EXPECT_EQ(line.wait(1.0).size(), 1u);
}

TEST(SensorLine, PortAtAnotherBaudRateReachesNothing) {
  BenchLine line;
  line.baud = 9600;
  EXPECT_TRUE(line.exchange(request(5)).empty());
  EXPECT_TRUE(line.sensor.frames().empty());

  // And what the sensor sends at 19200 is lost to a 9600 port.
  line.baud = 19200;
  line.send(request(5));
  line.baud = 9600;
  EXPECT_TRUE(line.wait(1.0).empty());
}

TEST(SensorLine, BaudRateChangeRepliesAtTheOldRateThenSwitches) {
  BenchLine line;
  const Bytes reply = line.exchange(request(190, 4));
  ASSERT_EQ(reply.size(), 36u);
  EXPECT_EQ(wordAt(reply, 2), 190);
  EXPECT_EQ(wordAt(reply, 4), 4);
  EXPECT_EQ(line.sensor.baudCode(), 4);
  EXPECT_EQ(line.sensor.memory().para(Store::Ram, 1)[para1::kRs232Baudrate], 4);
  EXPECT_EQ(line.sensor.memory().para(Store::Eeprom, 1)[para1::kRs232Baudrate], 4);

  EXPECT_TRUE(line.exchange(request(5)).empty()) << "old rate must be dead";
  line.baud = 115200;
  EXPECT_EQ(line.exchange(request(5)).size(), 36u);

  line.sensor.powerCycle();  // the code is kept
  EXPECT_EQ(line.exchange(request(5)).size(), 36u);
}

TEST(SensorLine, NewRateHoldsOnlyOnceTheReplyHasGoneOut) {
  BenchLine line;
  line.send(request(190, 4));
  line.t = 0.025;  // the reply at 19200 is still on the wire
  line.baud = 115200;
  line.send(request(5));
  EXPECT_EQ(line.sensor.frames().size(), 1u);
  line.baud = 19200;
  EXPECT_EQ(line.readUntil(0.1).size(), 36u);
}

TEST(SensorLine, UnknownBaudCodeMeans19200) {
  BenchLine line;
  line.exchange(request(190, 7));
  EXPECT_EQ(line.sensor.baudRate(), 19200);
  EXPECT_EQ(line.exchange(request(5)).size(), 36u);
}

TEST(SensorLine, RestartedClockBeginsAFreshLine) {
  BenchLine line;
  line.t = 10.0;
  line.send(request(7));  // still sending when the clock starts again
  line.t = 0.0;
  EXPECT_EQ(line.exchange(request(5)).size(), 36u);
}

Bytes goodEcho() { return bytesOf(encodeRequest(request(5, 0, counting()))); }

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct BadInputCase {
  const char* name;
  Bytes before;     // what the line carries first
  double pause;     // seconds before the good frame
  int goodFrames;   // good frames sent after it
  int answers;      // echo replies expected
};

class SensorBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(SensorBadInput, AnswersTheNextGoodFrame) {
  const BadInputCase& c = GetParam();
  BenchLine line;
  line.sendRaw(c.before);
  line.t += c.pause;
  for (int i = 0; i < c.goodFrames; ++i) line.sendRaw(goodEcho());
  const Bytes got = line.wait(1.0);
  ASSERT_GE(got.size(), 36u * c.answers);
  const Bytes lastReply(got.end() - 36, got.end());
  EXPECT_EQ(lastReply, bytesOf(commandReply(5, 0, counting())));
  int echoes = 0;
  for (const auto& f : line.sensor.frames()) echoes += f.raw == encodeRequest(request(5, 0, counting()));
  EXPECT_EQ(echoes, c.answers);
}

Bytes halfFrame() {
  Bytes b = goodEcho();
  b.resize(18);
  return b;
}

Bytes withWord(Bytes frame, std::size_t offset, std::uint16_t word) {
  putWord(&frame[offset], word);
  return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SensorBadInput,
    ::testing::Values(
        BadInputCase{"garbage", {0xFF, 0x55, 0x00, 0x13, 0x55, 0x55, 0xAA, 0x00}, 0.0, 1, 1},
        BadInputCase{"wrongSync", withWord(goodEcho(), 0, 0x0056), 0.0, 1, 1},
        BadInputCase{"syncHighByteWrong", withWord(goodEcho(), 0, 0x0155), 0.0, 1, 1},
        BadInputCase{"unknownCommand", withWord(goodEcho(), 2, 99), 0.0, 1, 1},
        BadInputCase{"halfFrameThenPause", halfFrame(), 0.1, 1, 1},
        // Without a pause the half frame swallows the start of the next
        // frame; the one after that is answered.
        BadInputCase{"halfFrameGlued", halfFrame(), 0.0, 2, 1},
        BadInputCase{"zeros", Bytes(100, 0x00), 0.0, 1, 1},
        BadInputCase{"syncPairs", cat(Bytes{0x00, 0x55, 0x00, 0x55}, Bytes(7, 0x55)), 0.0, 1, 1}),
    [](const auto& info) { return info.param.name; });

TEST(SensorLine, SurvivesLongRandomGarbage) {
  BenchLine line;
  Noise random(42);
  Bytes garbage;
  for (int i = 0; i < 20000; ++i) {
    // Bias towards the bytes that matter: 0x00, 0x55 and the known command codes.
    const double r = random.next();
    auto b = static_cast<std::uint8_t>((r + 1.0) * 128.0);
    if (r < -0.6) b = 0x00;
    else if (r < -0.3) b = 0x55;
    if (b == 190) b = 191;  // keep the line's rate
    garbage.push_back(b);
  }
  line.sendRaw(garbage);  // about 10 s of line time at 19200 baud
  line.wait(20.0);
  line.sendRaw(goodEcho());
  const Bytes got = line.wait(20.0);
  ASSERT_GE(got.size(), 36u);
  EXPECT_EQ(Bytes(got.end() - 36, got.end()), bytesOf(commandReply(5, 0, counting())));
}

}  // namespace
}  // namespace qxsim::test

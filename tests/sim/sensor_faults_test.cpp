// Faults switched on a running sensor.
#include <gtest/gtest.h>

#include "bench_line.h"
#include "sim/core/xflash.h"

namespace qxsim::test {
namespace {

// One parameter row: the fault text handed to parseFault, the request's command and start word,
// and the reply size expected within the one-second exchange while the fault is on.
struct FaultCase {
  const char* name;
  const char* fault;  // as on the command line
  std::uint16_t command;
  std::uint16_t argument;
  std::size_t replyBytes;  // what arrives within a second
};

class SensorFault : public ::testing::TestWithParam<FaultCase> {};

// Each case first measures the fault-free reply size, so the final check needs no per-case number:
// after clearFault the same request must give that baseline size again.
TEST_P(SensorFault, ChangesTheReplyUntilCleared) {
  const FaultCase& c = GetParam();
  BenchLine line;
  const std::size_t normal = line.exchange(request(c.command, c.argument), 1.0).size();
  const auto fault = parseFault(c.fault);
  ASSERT_TRUE(fault);
  line.sensor.setFault(*fault);
  EXPECT_EQ(line.exchange(request(c.command, c.argument), 1.0).size(), c.replyBytes);
  line.sensor.clearFault(fault->kind);
  line.wait(5.0);  // a late reply still goes out
  // Without the wait above, a late=2 reply still under way could land in this one-second read and
  // spoil the comparison with the baseline.
  EXPECT_EQ(line.exchange(request(c.command, c.argument), 1.0).size(), normal);
}

// Sizes show each fault's shape. The @10 suffix limits no-answer to command 10, so command 5 still
// gets 36 bytes. extra-bytes=14 on a 36-byte data frame gives 50. missing-block=128 drops only the
// block starting at 128, while start 192 still gets its 128 bytes. Missing-write addresses are
// page * 256 + start: 1024 is page 4, start 0, as the comments further down give.
INSTANTIATE_TEST_SUITE_P(
    Cases, SensorFault,
    ::testing::Values(FaultCase{"noAnswer", "no-answer", 5, 0, 0},
                      FaultCase{"noAnswerToThisCommand", "no-answer@10", 10, 0, 0},
                      FaultCase{"noAnswerToAnotherCommand", "no-answer@10", 5, 0, 36},
                      FaultCase{"late", "late=2", 5, 0, 0},
                      FaultCase{"shortIdText", "short-id", 7, 0, 40},
                      FaultCase{"shortIdTextGiven", "short-id=71", 7, 0, 71},
                      FaultCase{"extraBytesFrame", "extra-bytes=14", 8, 0, 50},
                      FaultCase{"extraBytesText", "extra-bytes", 7, 0, 76},
                      FaultCase{"shortFrame", "short-frame", 5, 0, 20},
                      FaultCase{"shortFrameGiven", "short-frame=35", 8, 0, 35},
                      FaultCase{"truncatedBlock", "truncated-block", 9, 0, 127},
                      FaultCase{"overlongBlock", "overlong-block", 9, 64, 130},
                      FaultCase{"missingBlockThis", "missing-block=128", 9, 128, 0},
                      FaultCase{"missingBlockOther", "missing-block=128", 9, 192, 128},
                      FaultCase{"missingEveryBlock", "missing-block", 9, 0, 0},
                      // Page 0 (P0 = 0): the word address is the start.
                      FaultCase{"missingWriteThis", "missing-write=16", 102, 16, 0},
                      FaultCase{"missingWriteOther", "missing-write=16", 102, 24, 36},
                      FaultCase{"missingEveryWrite", "missing-write", 102, 248, 0}),
    [](const auto& info) { return info.param.name; });

// Asked for far too many extra bytes, the sensor sends a few kilobytes.
TEST(SensorFaults, ExtraBytesAreHeldToAFewKilobytes) {
  BenchLine line;
  line.sensor.setFault(*parseFault("extra-bytes=1e8"));
  const std::size_t first = line.exchange(request(5), 5.0).size();  // one read takes 4096 at most
  // The two reads together hold the 36-byte reply and exactly 4096 extra bytes, so the requested
  // 1e8 is cut down to 4096.
  EXPECT_EQ(first + line.wait(1.0).size(), 36u + 4096u);
}

TEST(SensorFaults, LateReplyArrivesAfterTheDelay) {
  BenchLine line;
  line.sensor.setFault(*parseFault("late=1.6"));
  line.send(request(5));
  // The reply must still be missing at 1.6 s and complete by 1.7 s, which brackets the configured
  // delay.
  EXPECT_TRUE(line.readUntil(1.6).empty());
  EXPECT_EQ(line.readUntil(1.7).size(), 36u);
}

TEST(SensorFaults, WrongSyncSpoilsOnlyTheSyncWord) {
  BenchLine line;
  const Bytes good = line.exchange(request(5));
  line.sensor.setFault(makeFault(FaultKind::WrongSync));
  const Bytes bad = line.exchange(request(5));
  ASSERT_EQ(bad.size(), 36u);
  // The sync word is bytes 0-1. The second check makes sure the word at byte 2 does not carry the
  // sync value either, and the comparison below requires every byte from 2 on to match the
  // fault-free reply.
  EXPECT_NE(wordAt(bad, 0), kReplySync);
  EXPECT_NE(wordAt(bad, 2), kReplySync);
  EXPECT_EQ(Bytes(bad.begin() + 2, bad.end()), Bytes(good.begin() + 2, good.end()));
}

TEST(SensorFaults, DataFrameComesInsteadOfACommandReply) {
  BenchLine line;
  line.sensor.setFault(makeFault(FaultKind::DataFrame));
  // Requests 5, 2 and 10 each get a 36-byte frame whose command word reads 8, not the command
  // asked for.
  for (std::uint16_t command : {5, 2, 10}) {
    const Bytes r = line.exchange(request(command));
    ASSERT_EQ(r.size(), 36u);
    EXPECT_EQ(wordAt(r, 0), kReplySync);
    EXPECT_EQ(wordAt(r, 2), 8) << command;
  }
  EXPECT_EQ(line.exchange(request(7)).size(), 72u) << "the text is not a command reply";
}

TEST(SensorFaults, PulledCableCutsTheLineBothWays) {
  BenchLine line;
  line.send(request(7));
  line.wait(0.02);  // the text is on its way
  // The fault is set while the reply to request 7 is under way. That pending output must be
  // dropped, which nextOutputTime reports as kNever.
  line.sensor.setFault(makeFault(FaultKind::CablePulled));
  EXPECT_EQ(line.sensor.nextOutputTime(), kNever);
  EXPECT_TRUE(line.wait(1.0).empty());
  EXPECT_TRUE(line.exchange(request(5)).empty());
  // Only request 7, sent before the cable was pulled, is in the sensor's frame log.
  EXPECT_TRUE(line.sensor.frames().size() == 1) << "nothing reached the sensor";

  line.sensor.clearFault(FaultKind::CablePulled);
  EXPECT_EQ(line.exchange(request(5)).size(), 36u);
}

// Two missing-write faults stay active side by side, each for its own word address, and one
// clearFault by kind removes both.
TEST(SensorFaults, MissingWritesAddUpAndAreNotStored) {
  BenchLine line;
  // Command 101 erases the flash first, so later reads can be compared with XFlash::kErased.
  line.exchange(request(101));
  line.sensor.setFault(*parseFault("missing-write=1024"));  // page 4, start 0
  line.sensor.setFault(*parseFault("missing-write=1800"));  // page 7, start 8
  // Writes P1 = 0x1234 to the page given in P0 at the given start word through command 102, and
  // returns the reply bytes.
  const auto write = [&](std::uint16_t page, std::uint16_t start) {
    Payload p{};
    p[0] = page;
    p[1] = 0x1234;
    return line.exchange(request(102, start, p));
  };
  EXPECT_TRUE(write(4, 0).empty());
  EXPECT_TRUE(write(7, 8).empty());
  // Page 7, start 0 is address 1792, which neither fault covers, so this write is answered and
  // stored.
  const Bytes answered = write(7, 0);
  ASSERT_EQ(answered.size(), 36u);
  EXPECT_EQ(replyWord(answered, 0), 0) << "start echo";
  EXPECT_EQ(replyWord(answered, 1), 7) << "page echo";
  const XFlash& flash = line.sensor.memory().flash();
  EXPECT_EQ(flash.word(4, 0), XFlash::kErased);
  EXPECT_EQ(flash.word(7, 8), XFlash::kErased);
  EXPECT_EQ(flash.word(7, 0), 0x1234);
  // Four frames are logged: the erase and the three writes, the two unanswered ones included.
  EXPECT_EQ(line.sensor.frames().size(), 4u) << "every frame is logged";

  line.sensor.clearFault(FaultKind::MissingWrite);
  EXPECT_EQ(write(4, 0).size(), 36u);
  EXPECT_EQ(flash.word(4, 0), 0x1234);
}

TEST(SensorFaults, NamesParseWithAmountAndCommand) {
  // The syntax is a name, an optional =amount and an optional @command.
  const auto late = parseFault("late=0.25@8");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->kind, FaultKind::Late);
  EXPECT_DOUBLE_EQ(late->amount, 0.25);
  EXPECT_EQ(late->command, 8);
  // Without =amount, missing-block and missing-write take amount -1, which the cases above use to
  // mean every block or every write.
  EXPECT_EQ(parseFault("missing-block")->amount, -1);
  EXPECT_EQ(parseFault("missing-write")->amount, -1);
  EXPECT_EQ(parseFault("missing-write=2552")->amount, 2552);
  // An empty string, a missing or non-numeric amount or command, an unknown name and an amount
  // without '=' are all rejected.
  for (const char* bad : {"", "late=", "late=x", "no-answer@", "no-answer@1x", "nonsense", "late0.2"})
    EXPECT_FALSE(parseFault(bad)) << bad;
}

}  // namespace
}  // namespace qxsim::test

// Input and output queues: reading without waiting, flushing, the 4096-byte
// limits and the order of bytes.
#include <array>
#include <string>
#include <vector>

#include "serial_fixture.h"

namespace qx::test {
namespace {

using Queues = SerialTest;

std::vector<std::uint8_t> readAll(int port, int max = 8192) {
  std::vector<char> buf(static_cast<std::size_t>(max));
  int n = ComRd(port, buf.data(), max);
  return std::vector<std::uint8_t>(buf.begin(), buf.begin() + (n > 0 ? n : 0));
}

TEST_F(Queues, ComRdTakesWhatIsQueuedAndNeverWaits) {
  SetComTime(kPort, 1.5);
  line->deliver(0.01, counting(10));
  qx::clock::runUntil(0.02);
  line->deliver(0.5, counting(30));  // not there yet

  std::array<char, 36> buf{};
  const double before = Timer();
  EXPECT_EQ(ComRd(kPort, buf.data(), 36), 10);
  EXPECT_EQ(ComRd(kPort, buf.data(), 36), 0);
  EXPECT_EQ(Timer(), before);
}

TEST_F(Queues, FlushInQAlsoDropsWhatTheLineHasAlreadyReceived) {
  line->deliver(0.01, counting(10));
  qx::clock::runUntil(0.02);
  line->deliver(0.03, counting(5, 100));  // received before the flush, not yet queued
  line->deliver(0.10, counting(3, 200));  // arrives after the flush
  Delay(0.05);

  ASSERT_EQ(FlushInQ(kPort), 0);
  EXPECT_EQ(GetInQLen(kPort), 0);
  qx::clock::runUntil(0.2);
  EXPECT_EQ(readAll(kPort), counting(3, 200));  // the next reply starts the queue
}

TEST_F(Queues, OutputTheLineCannotTakeAtOnceIsSentOnLaterPasses) {
  line->takesPerWrite = 10;
  const auto frame = counting(36);
  ASSERT_EQ(ComWrt(kPort, reinterpret_cast<const char*>(frame.data()), 36), 36);
  EXPECT_EQ(line->sent.size(), 10u);  // what went out at once

  ComWrt(kPort, "\x01\x02", 2);
  for (int i = 0; i < 5; ++i) ProcessSystemEvents();
  auto expected = frame;
  expected.insert(expected.end(), {1, 2});
  EXPECT_EQ(line->sent, expected);
}

TEST_F(Queues, FlushOutQDropsUnsentOutput) {
  line->takesPerWrite = 0;
  const auto frame = counting(36);
  ASSERT_EQ(ComWrt(kPort, reinterpret_cast<const char*>(frame.data()), 36), 36);
  ASSERT_EQ(FlushOutQ(kPort), 0);
  line->takesPerWrite = 1000;
  qx::clock::runUntil(0.1);
  EXPECT_TRUE(line->sent.empty());
}

TEST_F(Queues, AFailedLineReportsItsErrorAndRecovers) {
  line->deliver(0.01, counting(10));
  qx::clock::runUntil(0.02);
  line->takesPerWrite = 0;
  ComWrt(kPort, "stale", 5);  // waits in the output queue
  EXPECT_EQ(GetComLineError(kPort), 0);
  line->failure = kComLineLost;
  ProcessSystemEvents();
  EXPECT_EQ(GetComLineError(kPort), kComLineLost);  // told without taking a byte

  std::array<char, 36> buf{};
  EXPECT_EQ(ComRd(kPort, buf.data(), 36), 10);  // what was queued comes first
  EXPECT_EQ(ComRd(kPort, buf.data(), 36), kComLineLost);
  EXPECT_EQ(ComWrt(kPort, "frame", 5), kComLineLost);

  line->failure = 0;
  line->takesPerWrite = 1000;
  ProcessSystemEvents();
  EXPECT_EQ(ComRd(kPort, buf.data(), 36), 0);
  EXPECT_EQ(ComWrt(kPort, "frame", 5), 5);
  EXPECT_EQ(GetComLineError(kPort), 0);
  EXPECT_EQ(std::string(line->sent.begin(), line->sent.end()), "frame");  // nothing stale
}

TEST_F(Queues, OutputQueueAcceptsOnly4096Bytes) {
  line->takesPerWrite = 0;
  std::vector<char> big(5000, 'x');
  EXPECT_EQ(ComWrt(kPort, big.data(), 5000), 4096);
  EXPECT_EQ(ComWrt(kPort, big.data(), 36), 0);
}

TEST_F(Queues, InputBeyond4096BytesIsDropped) {
  line->deliver(0.01, counting(5000));
  qx::clock::runUntil(0.1);
  EXPECT_EQ(GetInQLen(kPort), 4096);
  EXPECT_EQ(readAll(kPort), counting(4096));
  EXPECT_EQ(GetInQLen(kPort), 0);
}

TEST_F(Queues, BytesKeepTheirOrderAcrossTheRingsWrapAround) {
  // Fill and drain in uneven pieces so the ring wraps several times.
  std::vector<std::uint8_t> got;
  for (int round = 0; round < 6; ++round) {
    line->deliver(Timer() + 0.01, counting(3000, static_cast<std::uint8_t>(round * 7)));
    qx::clock::runUntil(Timer() + 0.02);
    auto part = readAll(kPort, 3000);
    ASSERT_EQ(part, counting(3000, static_cast<std::uint8_t>(round * 7)));
  }
}

}  // namespace
}  // namespace qx::test

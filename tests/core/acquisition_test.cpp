// The acquisition's fan-out to its sinks, and the codec's value types.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "com232/codec.h"

namespace {

// Records each frame as "name:Mvalue" in a log shared by all sinks, so one vector shows the order
// across sinks; onFrame runs after the entry is written, which lets a test change the sink list in
// the middle of a round.
struct LogSink : MeasurementSink {
  LogSink(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
  void OnMeasurement(const Measurement& m) override {
    log.push_back(name + ":" + std::to_string(m.values.Mvalue));
    if (onFrame) onFrame();
  }
  std::string name;
  // Refers to a vector owned by the test, so the vector must outlive the sink.
  std::vector<std::string>& log;
  std::function<void()> onFrame;
};

// Only Mvalue is set, because that is the only value LogSink writes to the log.
Measurement WithValue(std::uint16_t v) {
  Measurement m;
  m.values.Mvalue = v;
  return m;
}

TEST(Acquisition, SinksGetEveryFrameInTheOrderTheyWereAdded) {
  Acquisition a;
  std::vector<std::string> log;
  LogSink first("a", log), second("b", log);
  a.AddSink(first);
  a.AddSink(second);
  // The expected log has one "a" entry per frame, so adding the same sink again leaves the list at
  // two sinks.
  a.AddSink(first);  // twice is once
  a.Deliver(WithValue(1));
  a.Deliver(WithValue(2));
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2"}));
  // Counts frames, not sink calls: two frames handed to two sinks give 2, not 4.
  EXPECT_EQ(a.delivered(), 2u);
}

TEST(Acquisition, ASinkMayRemoveItselfOrAnotherWhileAFrameIsHandedRound) {
  Acquisition a;
  std::vector<std::string> log;
  LogSink first("a", log), second("b", log), third("c", log);
  a.AddSink(first);
  a.AddSink(second);
  a.AddSink(third);
  // While frame 1 is handed round, first removes itself and third; b still gets frame 1, but c
  // does not, because it is removed before its turn, and frame 2 reaches only b.
  first.onFrame = [&] { a.RemoveSink(first); a.RemoveSink(third); };
  a.Deliver(WithValue(1));
  a.Deliver(WithValue(2));
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST(Acquisition, ASinkAddedDuringARoundGetsTheNextFrame) {
  Acquisition a;
  std::vector<std::string> log;
  LogSink first("a", log), late("z", log);
  a.AddSink(first);
  // The late sink first sees frame 2, so an addition takes effect from the next frame while a
  // removal takes effect at once; on frame 2 the lambda adds late a second time, and it still logs
  // only once.
  first.onFrame = [&] { a.AddSink(late); };
  a.Deliver(WithValue(1));
  a.Deliver(WithValue(2));
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "z:2"}));
}

TEST(Codec, CommandFrameRoundTripsThroughTheBytes) {
  // Both header words have different high and low bytes, so a swapped or lost byte shows up in
  // WordAt.
  qx::wire::CommandFrame f{0x1234, 0xFFEE, {}};
  // Payload word i is 0x0101*i+7, for example 0x0209 for i=2, so each word's two bytes differ.
  for (std::size_t i = 0; i < f.payload.size(); ++i) f.payload[i] = static_cast<std::uint16_t>(0x0101 * i + 7);
  const auto bytes = qx::wire::EncodeCommandFrame(f);
  // The frame starts with 0x00 0x55, then the two header words at offsets 2 and 4, then the
  // payload from offset 6 at two bytes per word.
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x55);
  EXPECT_EQ(qx::wire::WordAt(bytes.data(), 2), 0x1234);
  EXPECT_EQ(qx::wire::WordAt(bytes.data(), 4), 0xFFEE);
  for (std::size_t i = 0; i < f.payload.size(); ++i)
    EXPECT_EQ(qx::wire::WordAt(bytes.data(), 6 + 2 * i), f.payload[i]) << i;
}

TEST(Codec, DataAndRecorderFramesPlaceTheirWordsDifferently) {
  qx::wire::Words16 w{};
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = static_cast<std::uint16_t>(100 + i);
  w[3] = 0x5678;  // µm low word
  w[4] = 0x0001;  // µm high word
  const auto data = qx::wire::DecodeDataFrame(w);
  EXPECT_EQ(data.Ledge, 100);
  EXPECT_EQ(data.Redge, 101);
  EXPECT_EQ(data.Mvalue, 102);
  // The µm value joins word 3 as the low half and word 4 as the high half: 0x0001<<16 | 0x5678 =
  // 0x15678.
  EXPECT_EQ(data.umValue, 0x15678u);
  EXPECT_EQ(data.Teach_Value, 105);
  EXPECT_EQ(data.darkpix, 115);
  const auto rec = qx::wire::DecodeRecorderFrame(w);
  // The recorder frame carries Mvalue first and the edges after it, the reverse of the data frame;
  // edcnt comes from word 5 and darkpix from word 6.
  EXPECT_EQ(rec.Mvalue, 100);
  EXPECT_EQ(rec.Ledge, 101);
  EXPECT_EQ(rec.Redge, 102);
  EXPECT_EQ(rec.umValue, 0x15678u);
  EXPECT_EQ(rec.edcnt, 105);
  EXPECT_EQ(rec.darkpix, 106);
  EXPECT_EQ(rec.Teach_Value, 0);  // the recorder frame carries no set point
}

}  // namespace

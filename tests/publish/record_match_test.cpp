// A published measurement carries the frame the sensor sent: the recorder
// and the publisher's sink listen to the same acquisition, so every line of
// the record file has its message in the spool with the same values, in
// the same order, with consecutive seqs.  On the virtual clock against the
// in-process sensor.
#include <cstdio>
#include <filesystem>
#include <string>

#include "acquisition/acquisition.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "publish/measurement_json.h"
#include "publish/publish_sink.h"
#include "publish/spool.h"
#include "recorder/record_sink.h"
#include "tests/recorder/recorder_fixture.h"

namespace {

// The sink on the station's acquisition for as long as it lives.
struct Listening {
  explicit Listening(MeasurementSink& s) : sink(s) { StationAcquisition().AddSink(sink); }
  ~Listening() { StationAcquisition().RemoveSink(sink); }
  MeasurementSink& sink;
};

TEST_F(Recorder, EachRecordedFrameIsSpooledWithTheSameValues) {
  constexpr int kSamples = 6;
  Boot();
  Spool spool;
  std::string error;
  ASSERT_TRUE(spool.Open(dir() / "spool", Spool::kDefaultCapBytes, &error)) << error;
  PublishSink sink(spool);
  sink.SetSensor(Sensor().szVersion);
  Listening listening(sink);
  Set(1.0, "rec", REC_SAMPLES, std::to_string(kSamples));
  Set(1.0, "rec", REC_INTERVAL, "0.5");
  Start(1.2);
  RunUntil(1.25 + kSamples * 0.5 + 0.5);

  const auto lines = LinesOf(RecordPath());
  ASSERT_EQ(lines.size(), kHeaderLines + kSamples);
  ASSERT_EQ(spool.LastWritten(), static_cast<std::uint64_t>(kSamples));
  for (int i = 0; i < kSamples; ++i) {
    int mvalue = 0, eleft = 0, eright = 0, edges = 0, um = 0;
    ASSERT_EQ(std::sscanf(lines[kHeaderLines + i].c_str(), "%d\t%d\t%d\t%d\t%d", &mvalue, &eleft, &eright, &edges, &um),
              5);
    std::string json;
    ASSERT_TRUE(spool.ReadLine(i + 1, &json));
    SCOPED_TRACE(json);
    const std::string values = "\"mvalue\":" + std::to_string(mvalue) + ",\"eleft\":" + std::to_string(eleft) +
                               ",\"eright\":" + std::to_string(eright) + ",\"edges\":" + std::to_string(edges) +
                               ",\"um\":" + std::to_string(um) + ",";
    EXPECT_EQ(json.rfind("{\"seq\":" + std::to_string(i + 1) + ",", 0), 0u);
    EXPECT_NE(json.find(values), std::string::npos) << lines[kHeaderLines + i];
    EXPECT_NE(json.find("\"sensor\":" + JsonString(Latin1ToUtf8(Sensor().szVersion))), std::string::npos);
    EXPECT_NE(json.find("\"source\":\"recorder\""), std::string::npos);
  }
}

// The service's record file at its cap: recording stops with the cap and
// the count in Problem() (the file never grows past one line over it), and
// starts again, header first, in a new file once the full one is moved away.
TEST_F(Recorder, TheServiceRecordFileStopsAtItsCapAndStartsAgainWhenMovedAway) {
  constexpr std::uint64_t kCap = 400;
  constexpr int kOffered = 40;
  Boot();
  const std::string path = (dir() / "service.DAT").string();
  RecordSink sink(path, kCap);
  const auto measurement = [](int i) {
    Measurement m;
    m.values.Mvalue = static_cast<std::uint16_t>(2000 + i);
    m.values.Ledge = static_cast<std::uint16_t>(1000 + i);
    m.values.Redge = static_cast<std::uint16_t>(3000 + i);
    m.values.edcnt = 2;
    m.values.umValue = static_cast<std::uint32_t>(70000 + i);
    return m;
  };
  const auto lineOf = [&](int i) {
    const Measurement m = measurement(i);
    return std::to_string(m.values.Mvalue) + "\t" + std::to_string(m.values.Ledge) + "\t" +
           std::to_string(m.values.Redge) + "\t2\t" + std::to_string(m.values.umValue);
  };
  for (int i = 0; i < kOffered; ++i) sink.OnMeasurement(measurement(i));

  const auto full = LinesOf(path);
  ASSERT_GT(sink.recorded(), 0u);
  ASSERT_EQ(full.size(), kHeaderLines + sink.recorded());
  EXPECT_EQ(sink.recorded() + sink.missed(), static_cast<std::uint64_t>(kOffered));
  for (std::size_t i = 0; i < sink.recorded(); ++i) EXPECT_EQ(full[kHeaderLines + i], lineOf(static_cast<int>(i)));
  const auto size = std::filesystem::file_size(path);
  EXPECT_GE(size, kCap);
  EXPECT_LT(size, kCap + full.back().size() + 2) << "one line over the cap at most";
  EXPECT_EQ(sink.Problem(), "the record file " + path + " reached its cap of 400 bytes, " +
                                std::to_string(sink.missed()) + " not recorded");

  std::filesystem::rename(path, path + ".1");
  for (int i = 0; i < 3; ++i) sink.OnMeasurement(measurement(100 + i));
  const auto fresh = LinesOf(path);
  ASSERT_EQ(fresh.size(), kHeaderLines + 3);
  EXPECT_EQ(fresh[6], "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]");
  EXPECT_EQ(fresh[kHeaderLines + 2], lineOf(102));
  EXPECT_EQ(sink.Problem(), "");
  EXPECT_EQ(sink.missed(), kOffered - (full.size() - kHeaderLines));
}

}  // namespace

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
#include "publish/measurement_json.h"
#include "publish/publish_sink.h"
#include "publish/spool.h"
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
  sink.SetSensor(szVersion);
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
    EXPECT_NE(json.find("\"sensor\":" + JsonString(Latin1ToUtf8(szVersion))), std::string::npos);
    EXPECT_NE(json.find("\"source\":\"recorder\""), std::string::npos);
  }
}

}  // namespace

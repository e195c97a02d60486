// Reading record files: one the recorder wrote, and the files an operator
// may point the viewer at by mistake: empty, not a record, a damaged or
// cut-off header, damaged and torn data lines, an edited copy, huge ones.
#include <string>
#include <vector>

#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "recorder/record_reader.h"
#include "tests/viewer/record_fixture.h"

namespace {

const std::string kHeader =
    "Date:\t12-14-2026\r\nTime:\t10:20:30\r\nTime-Increment[s]:\t0.5\r\nNumber of Samples:\t3\r\n"
    "Offset-Value [\xB5m]:\t-55\r\nSlope-Value [\xB5m/pixel]:\t33.25390625\r\n"
    "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n";
// Three data lines, each with five tab-separated integers; the first is the one the checks on
// accepted files look for (2051 and 68148).
const std::string kThreeLines = "2051\t1800\t2051\t2\t68148\r\n2052\t1801\t2052\t2\t68181\r\n"
                                "2053\t1802\t2053\t2\t68214\r\n";

TEST_F(RecordedFile, ReadsWhatTheRecorderWrote) {
  const std::string path = Record();
  RecordHeader h{};
  std::vector<RecordSample> samples;
  const RecordReadResult r = ReadRecordFile(path, &h, &samples);
  ASSERT_TRUE(r.accepted) << r.message;
  EXPECT_FALSE(r.partial);
  EXPECT_EQ(r.damagedLines, 0u);
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(h.increment, 0.1);
  EXPECT_EQ(h.samples, kSamples);
  // The header's offset must equal the sensor's stored offset minus 32767, and its slope the
  // stored slope divided by 1024. The slope is compared as a float because that division is done
  // in float.
  EXPECT_EQ(h.offsetUm, static_cast<std::int32_t>(Sensor().parameter.um_Offset) - 32767);
  EXPECT_FLOAT_EQ(static_cast<float>(h.slopeUmPerPixel), static_cast<float>(Sensor().parameter.um_Slope) / 1024.0f);
  // Only the lengths are checked, because date and time depend on when the recording ran: 10
  // characters as in 12-14-2026 and 8 as in 10:20:30.
  EXPECT_EQ(h.date.size(), 10u);
  EXPECT_EQ(h.time.size(), 8u);
  // The file's own text is parsed separately here, so each sample is checked against what was
  // written rather than against the reader's own logic.
  const auto lines = DataOf(path);
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(kSamples));
  ASSERT_EQ(lines.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const RecordSample& s = samples[i];
    EXPECT_EQ((std::vector<long>{s.mvalue, s.ledge, s.redge, s.edges, s.um}), lines[i]) << i;
  }
}

// Expected outcome per file. Here firstDamaged is a line number in the file, counting from 1 and
// including the header lines, and message must only match the start of the reader's text.
struct Case {
  const char* name;
  std::string bytes;
  bool accepted;
  std::size_t samples;
  std::size_t damaged;
  std::size_t firstDamaged;
  const char* message;  // the start of the message
};

TEST_F(RecordedFile, DamagedAndStrangeFiles) {
  withSensor = false;
  const std::string lfUtf8 =
      "Date:\t12-14-2026\nTime:\t10:20:30\nTime-Increment[s]:\t0.5\nNumber of Samples:\t3\n"
      "Offset-Value [\xC2\xB5m]:\t-55\nSlope-Value [\xC2\xB5m/pixel]:\t33.25390625\n"
      "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\n2051\t1800\t2051\t2\t68148\n";
  const std::vector<Case> cases{
      {"empty", "", false, 0, 0, 0, "The file is empty."},
      {"text", "Dear operator,\r\nplease measure.\r\n", false, 0, 0, 0, "This is not a record file"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, 0, 0, 0, "This is not a record file"},
      {"parameter file", "[PARA0]\r\nPower = 500\r\n", false, 0, 0, 0, "This is not a record file"},
      {"header cut off", kHeader.substr(0, kHeader.find("Offset")), false, 0, 0, 0,
       "The file ends inside its header, after line 4."},
      {"no column line", kHeader.substr(0, kHeader.find("M-VALUE")), false, 0, 0, 0,
       "The file ends inside its header, after line 6."},
      {"bad interval", "Date:\t1\r\nTime:\t2\r\nTime-Increment[s]:\tfast\r\n", false, 0, 0, 0,
       "The header is damaged: line 3 holds no number."},
      {"header only", kHeader, true, 0, 0, 0, ""},
      {"good", kHeader + kThreeLines, true, 3, 0, 0, ""},
      {"LF and UTF-8", lfUtf8, true, 1, 0, 0, ""},
      {"blank last line", kHeader + kThreeLines + "\r\n", true, 3, 0, 0, ""},
      {"damaged lines", kHeader + "2051\t1800\t2051\t2\t68148\r\n2x52\t1\t2\t2\t3\r\n1\t2\t3\r\n" +
                            "1\t2\t3\t4\t5\t6\r\n2053\t1802\t2053\t2\t68214\r\n2054\t18",
       true, 2, 4, 9, "4 damaged lines skipped (the first is line 9)."},
      {"overlong line", kHeader + std::string(5000, '7') + "\r\n" + kThreeLines, true, 3, 1, 8,
       "1 damaged line skipped (the first is line 8)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("case.dat");
    WriteBytes(path, c.bytes);
    RecordHeader h{};
    // The vector starts with 7 entries, so the size check shows the reader replaces its contents,
    // leaving it empty for refused files, rather than appending.
    std::vector<RecordSample> samples(7);
    const RecordReadResult r = ReadRecordFile(path, &h, &samples);
    EXPECT_EQ(r.accepted, c.accepted);
    EXPECT_FALSE(r.partial);
    EXPECT_EQ(samples.size(), c.samples);
    EXPECT_EQ(r.damagedLines, c.damaged);
    EXPECT_EQ(r.firstDamagedLine, c.firstDamaged);
    EXPECT_EQ(r.message.substr(0, std::string(c.message).size()), c.message) << r.message;
    if (std::string(c.name) == "damaged lines") {
      // The second kept sample came from the fifth data line, so its ordinal counts the damaged
      // lines before it.
      EXPECT_EQ(samples.back().ordinal, 5u);  // its place kept
    }
    // Every accepted case with samples has a first good data line of 2051 ... 68148, including
    // "overlong line", whose damaged line is skipped.
    if (c.accepted && c.samples > 0) {
      EXPECT_EQ(h.offsetUm, -55);
      EXPECT_EQ(h.slopeUmPerPixel, 33.25390625);
      EXPECT_EQ(samples[0].mvalue, 2051);
      EXPECT_EQ(samples[0].um, 68148);
    }
  }
  std::vector<RecordSample> samples;
  RecordHeader h{};
  EXPECT_FALSE(ReadRecordFile(File("missing.dat"), &h, &samples).accepted);
}

// Past a cap the rest is left unread, and the reader says so; a line cut by
// the byte cap is not taken for a shorter number.
TEST_F(RecordedFile, HugeFilesAreReadPartially) {
  withSensor = false;
  std::string data;
  // Fifty lines of equal length (18 bytes each), since every mvalue has 4 digits and every um
  // value has 5. Line i holds 1000+i and 40000+i.
  for (int i = 0; i < 50; ++i) data += std::to_string(1000 + i) + "\t1\t2\t2\t" + std::to_string(40000 + i) + "\r\n";
  const std::string path = File("big.dat");
  WriteBytes(path, kHeader + data);
  RecordHeader h{};
  std::vector<RecordSample> samples;

  RecordLimits fewSamples;
  fewSamples.maxSamples = 10;
  RecordReadResult r = ReadRecordFile(path, &h, &samples, fewSamples);
  EXPECT_TRUE(r.accepted);
  EXPECT_TRUE(r.partial);
  ASSERT_EQ(samples.size(), 10u);
  // With a cap of 10, the last kept line is i = 9.
  EXPECT_EQ(samples.back().mvalue, 1009);
  EXPECT_EQ(r.message.substr(0, 29), "Only the first 10 samples wer");

  RecordLimits fewBytes;
  const std::size_t line = data.find('\n') + 1;
  // With 18-byte lines, the cap ends 9 bytes into the sixth line. That half line must neither
  // become a sample nor count as damaged, so 5 samples remain and the last is 40004.
  fewBytes.maxBytes = kHeader.size() + 5 * line + line / 2;  // five lines and half of the sixth
  r = ReadRecordFile(path, &h, &samples, fewBytes);
  EXPECT_TRUE(r.accepted);
  EXPECT_TRUE(r.partial);
  EXPECT_EQ(r.damagedLines, 0u);
  ASSERT_EQ(samples.size(), 5u);
  EXPECT_EQ(samples.back().um, 40004);

  // One endless line after the header: skipped as damaged, memory bounded.
  WriteBytes(path, kHeader + std::string(8 * 1024 * 1024, '5'));
  // Default limits, and the line has no line end at all. It is still accepted, with no samples and
  // one damaged line.
  r = ReadRecordFile(path, &h, &samples);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(samples.size(), 0u);
  EXPECT_EQ(r.damagedLines, 1u);
}

}  // namespace

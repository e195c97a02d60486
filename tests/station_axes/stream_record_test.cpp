// The lines an axis' process prints, read back; and the station record's
// rows and notes, which the command line and the window write alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station_axes/station_record.h"
#include "station_axes/stream_line.h"

using namespace qx::station;

namespace {

// A frame line has seven tab-separated fields: time, M-value, left edge, right edge, edge count,
// the µm value and a verdict of OK, NOK or "-", where "-" reads as no verdict. The edges 1000 and
// 1800 give the 800 checked below. A line with six fields, a value over 32 bits, a NaN time or any
// other verdict text is no frame.
TEST(StreamLine, FramesAndWhatIsNoFrame) {
  struct Case {
    const char* line;
    bool frame;
    std::int32_t um;
    std::optional<bool> ok;
  };
  const std::vector<Case> cases = {
      {"12.500000\t800\t1000\t1800\t2\t5000\tOK", true, 5000, true},
      {"12.500000\t800\t1000\t1800\t2\t5000\tNOK", true, 5000, false},
      {"12.500000\t800\t1000\t1800\t2\t5000\t-", true, 5000, std::nullopt},
      // The column line, a short line, text in a number, a number beyond 32 bits, an unknown verdict.
      {"time[s]\tM-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\tOK", false, 0, std::nullopt},
      {"12.5\t800\t1000\t1800\t2\t5000", false, 0, std::nullopt},
      {"12.5\t800\t1000\t18x0\t2\t5000\tOK", false, 0, std::nullopt},
      {"12.5\t800\t1000\t1800\t2\t99999999999\tOK", false, 0, std::nullopt},
      {"12.5\t800\t1000\t1800\t2\t5000\tFINE", false, 0, std::nullopt},
      {"nan\t800\t1000\t1800\t2\t5000\tOK", false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto f = ParseStreamLine(c.line);
    ASSERT_EQ(f.has_value(), c.frame) << c.line;
    if (!f) continue;
    EXPECT_DOUBLE_EQ(f->time, 12.5);
    EXPECT_EQ(f->Mvalue, 800);
    EXPECT_EQ(f->Redge - f->Ledge, 800);
    EXPECT_EQ(f->umValue, c.um);
    EXPECT_EQ(f->ok, c.ok) << c.line;
  }
}

TEST(StreamLine, TheSensorLineNamesTheSensor) {
  // A sensor line has four tab-separated fields, the first being "sensor". Three fields are
  // refused, and so is a frame line.
  const auto s = ParseSensorLine("sensor\t/dev/ttyUSB1\tM-OPT-QX-25 V3.16\t3.16");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->device, "/dev/ttyUSB1");
  EXPECT_EQ(s->identification, "M-OPT-QX-25 V3.16");
  EXPECT_EQ(s->firmware, "3.16");
  EXPECT_FALSE(ParseSensorLine("12.5\t800\t1000\t1800\t2\t5000\tOK"));
  EXPECT_FALSE(ParseSensorLine("sensor\t/dev/ttyUSB1\tM-OPT-QX-25"));
}

// The line an axis' stream and an axis' window name their sensor with reads
// back as written, whatever the identification text holds.
TEST(StreamLine, TheSensorLineReadsBackAsWritten) {
  struct Case {
    SensorLine sensor;
    std::string identification;  // as read back
  };
  // The tabs, CR and LF in an identification each read back as a space, so "\r\n" becomes two
  // spaces and an embedded "sensor" text cannot start a second line. An empty identification reads
  // back empty.
  const std::vector<Case> cases = {
      {{"/dev/ttyUSB1", "M-OPT-QX-25 V3.16", "3.16"}, "M-OPT-QX-25 V3.16"},
      {{"/dev/ttyUSB1", "M-OPT-QX-25\tserial 42", "3.16"}, "M-OPT-QX-25 serial 42"},
      {{"/dev/ttyUSB1", "M-OPT-QX-25\r\nsensor\tx\ty\tz", "3.16"}, "M-OPT-QX-25  sensor x y z"},
      {{"/dev/ttyUSB1", "", "3.10"}, ""},
  };
  for (const Case& c : cases) {
    const std::string text = SensorLineText(c.sensor);
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    const auto back = ParseSensorLine(text.substr(0, text.size() - 1));
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->device, c.sensor.device);
    EXPECT_EQ(back->identification, c.identification);
    EXPECT_EQ(back->firmware, c.sensor.firmware);
  }
  // Firmware is a number in hundredths, so 316 reads "3.16" and 310 keeps its trailing zero as
  // "3.10".
  EXPECT_EQ(FirmwareText(316), "3.16");
  EXPECT_EQ(FirmwareText(310), "3.10");
}

// Copies the widths and sets a gap of 0.00125. Only when every axis has a width does it fill in
// the diameter as their mean, an ovality of 0 and a passing diameter verdict; otherwise those stay
// empty and the pair is incomplete.
StationValues Values(std::vector<std::optional<double>> widths) {
  StationValues v;
  bool all = true;
  double sum = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    v.width[i] = widths[i];
    all = all && widths[i];
    if (widths[i]) sum += *widths[i];
  }
  v.gap = 0.00125;
  v.complete = all;
  if (all) {
    v.diameter = sum / static_cast<double>(widths.size());
    v.ovality = 0;
    v.diameterOk = true;
  }
  return v;
}

TEST(StationRecord, RowsMarkAMissingAxisAndHaveNoMadeUpDiameter) {
  struct Case {
    std::vector<std::optional<double>> widths;
    const char* row;
  };
  // Each row holds the time, the widths, the diameter, the ovality and the gap, printed as 1.250
  // from 0.00125, then one verdict per width, the diameter verdict and the ovality verdict: 12
  // fields for three axes. A missing axis shows MISSING both as its width and as its width
  // verdict.
  const std::vector<Case> cases = {
      {{5000.0, 5000.0}, "1.500\t5000.000\t5000.000\t5000.000\t0.000\t1.250\t-\t-\tOK\t-\n"},
      {{5000.0, std::nullopt}, "1.500\t5000.000\tMISSING\t-\t-\t1.250\t-\tMISSING\t-\t-\n"},
      {{std::nullopt, 5000.0, 5000.0}, "1.500\tMISSING\t5000.000\t5000.000\t-\t-\t1.250\tMISSING\t-\t-\t-\t-\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordRow(1.5, Values(c.widths), c.widths.size()), c.row);
}

// Over three samples axis 2 is missing in samples 2 and 3, so its note counts 2 of 3 and names
// sample 2 first. The note uses that axis' device from the axes list and appends that axis' entry
// from the reason list.
TEST(StationRecord, NotesCountTheRowsEachAxisWasMissingIn) {
  MissingTally tally;
  tally.Add(Values({5000.0, 5000.0}), 2);
  tally.Add(Values({5000.0, std::nullopt}), 2);
  tally.Add(Values({5000.0, std::nullopt}), 2);
  EXPECT_TRUE(tally.Any());
  const std::vector<RecordAxis> axes = {{"/dev/a", true, "", "", ""}, {"/dev/b", true, "", "", ""}};
  EXPECT_EQ(tally.Notes(axes, {"", "; the sensor stopped answering", ""}),
            "Note:\tAxis 2 (/dev/b) missing in 2 of 3 samples, first in sample 2; the sensor stopped answering\n");
  MissingTally none;
  none.Add(Values({5000.0, 5000.0}), 2);
  EXPECT_FALSE(none.Any());
  EXPECT_EQ(none.Notes(axes, {}), "");
}

}  // namespace

// What a pair makes: widths with the station's offsets, mean diameter,
// ovality, each against its band; the offsets of a station calibration;
// the station file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "station_axes/station_file.h"
#include "station_axes/station_values.h"

using namespace qx::station;

namespace {

// Builds a Pair with one frame for each value that is present, frame i stamped at 0.01 × i s. The
// axis count still counts an absent entry, whose frame stays empty. The gap runs from the first
// axis' time to the last: three values give 0.02, as the three-axis test expects.
Pair PairOf(std::vector<std::optional<std::int32_t>> um) {
  Pair p;
  p.axes = um.size();
  for (std::size_t i = 0; i < um.size(); ++i)
    if (um[i]) {
      AxisFrame f;
      f.umValue = *um[i];
      f.time = 0.01 * static_cast<double>(i);
      p.frames[i] = f;
    }
  p.gap = 0.01 * static_cast<double>(um.size() - 1);
  return p;
}

// All cases share one settings object and change only the offsets. In the first case the widths
// read 10005 and 10105; 10105 is over the width band's 10050 and the ovality of 100 is over 80, so
// both fail while the diameter 10055 passes. In the third case 9985 is under 9990, so only axis
// 2's width fails. The ovality band has no lower bound, so only its upper bound of 80 is checked.
TEST(StationValues, DiameterOvalityAndBands) {
  StationSettings s;
  s.diameter = {10000.0, 10100.0};
  s.ovality = {std::nullopt, 80.0};
  s.width[0] = {9990.0, 10050.0};
  s.width[1] = {9990.0, 10050.0};
  struct Case {
    const char* what;
    std::vector<std::optional<std::int32_t>> um;
    std::array<double, kMaxAxes> offset;
    std::optional<double> diameter, ovality;
    std::optional<bool> diameterOk, ovalityOk, width0Ok, width1Ok;
  };
  const Case cases[] = {
      // 10005 and 10105: mean 10055, max - min 100.
      {"offsets applied", {10000, 10120}, {5, -15, 0}, 10055.0, 100.0, true, false, true, false},
      {"round and in band", {10020, 10030}, {0, 0, 0}, 10025.0, 10.0, true, true, true, true},
      // 9990 and 9985: mean 9987.5 under the band.
      {"under the band", {9990, 9985}, {0, 0, 0}, 9987.5, 5.0, false, true, true, false},
      {"axis 2 missing: no diameter", {10000, std::nullopt}, {0, 0, 0}, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.offset = c.offset;
    const StationValues v = Evaluate(PairOf(c.um), s);
    EXPECT_EQ(v.diameter, c.diameter);
    EXPECT_EQ(v.ovality, c.ovality);
    EXPECT_EQ(v.diameterOk, c.diameterOk);
    EXPECT_EQ(v.ovalityOk, c.ovalityOk);
    EXPECT_EQ(v.widthOk[0], c.width0Ok);
    EXPECT_EQ(v.widthOk[1], c.width1Ok);
    // A pair is complete only when axis 2 gave a frame, and axis 1 is present in every case.
    EXPECT_EQ(v.complete, c.um[1].has_value());
    EXPECT_FALSE(v.width[1].has_value() != c.um[1].has_value()) << "a missing axis is never filled";
  }
}

// No band is set here, so every verdict stays empty. The mean of 20000, 20030 and 19970 is 20000,
// and max minus min is 20030 − 19970 = 60.
TEST(StationValues, ThreeAxesAndNoBands) {
  StationSettings s;
  s.axes = 3;
  const StationValues v = Evaluate(PairOf({20000, 20030, 19970}), s);
  EXPECT_EQ(v.diameter, 20000.0);
  EXPECT_EQ(v.ovality, 60.0);
  EXPECT_FALSE(v.diameterOk) << "no band: no verdict";
  EXPECT_NEAR(v.gap, 0.02, 1e-12);
}

// A rod of 10020 µm: axis 1 reads 9990 and 10010 (mean 10000), axis 2
// 10050; the offsets +20 and -30 make both, and the diameter, read 10020.
TEST(StationValues, ReferenceRodSetsTheOffsets) {
  // The readings are kept per axis and axis 3 has none. An offset is the rod's size minus the mean
  // of that axis' readings: 10020 − 10000 = 20 and 10020 − 10050 = −30.
  std::array<std::vector<std::int32_t>, kMaxAxes> readings{{{9990, 10010}, {10050}, {}}};
  const auto offsets = ReferenceOffsets(readings, 2, 10020.0);
  ASSERT_TRUE(offsets);
  EXPECT_DOUBLE_EQ((*offsets)[0], 20.0);
  EXPECT_DOUBLE_EQ((*offsets)[1], -30.0);
  StationSettings s;
  s.offset = *offsets;
  EXPECT_EQ(Evaluate(PairOf({10000, 10050}), s).diameter, 10020.0);
  // Asking for three axes takes in the empty third list, so no offsets come back at all.
  EXPECT_FALSE(ReferenceOffsets(readings, 3, 10020.0)) << "axis 3 gave nothing";
}

class StationFile : public ::testing::Test {
 protected:
  // mkdtemp gives each test a fresh directory, and the station file inside it is not created. The
  // first read therefore meets a missing file, and TearDown removes the whole directory.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-station-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    path = (dir / "QX-Station.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string path;
};

TEST_F(StationFile, RoundTripAndBadValues) {
  StationSettings missing;
  std::string error;
  // A missing file is no error: the read succeeds and the settings keep their defaults.
  EXPECT_TRUE(ReadStationFile(path, &missing, &error)) << "no file: the defaults";
  EXPECT_EQ(missing.offset[0], 0.0);

  StationSettings s;
  s.axes = 3;
  s.offset = {12.5, -7.25, 0.125};
  s.width[1] = {4900.0, 5100.0};
  s.diameter = {4950.0, std::nullopt};
  s.ovality = {std::nullopt, 60.0};
  ASSERT_TRUE(WriteStationFile(path, s));
  StationSettings back;
  ASSERT_TRUE(ReadStationFile(path, &back, &error)) << error;
  EXPECT_EQ(back.axes, 3u);
  EXPECT_EQ(back.offset, s.offset);
  EXPECT_EQ(back.width[1].lower, 4900.0);
  EXPECT_EQ(back.width[1].upper, 5100.0);
  EXPECT_FALSE(back.width[0].set());
  EXPECT_EQ(back.diameter.lower, 4950.0);
  EXPECT_FALSE(back.diameter.upper);
  EXPECT_EQ(back.ovality.upper, 60.0);

  for (const char* bad : {"12x", "nan", "", "inf"}) {
    SCOPED_TRACE(bad);
    // Binary mode writes the CRLF endings byte for byte, and each pass replaces the whole file
    // with one Axis 1 offset.
    std::ofstream(path, std::ios::binary) << "[Axis 1]\r\nOffset = " << bad << "\r\n";
    StationSettings kept = s;
    const bool read = ReadStationFile(path, &kept, &error);
    if (std::string(bad).empty()) {
      EXPECT_TRUE(read) << "an empty value is no value";
    } else {
      EXPECT_FALSE(read);
      // A refused value leaves every setting as it was before the read, not only the offset that
      // was bad.
      EXPECT_EQ(kept.offset, s.offset) << "untouched";
    }
  }
}

// The window's station panel keeps each row's COM port and baud rate in the
// file; a value no sensor line can have is refused with the axis named,
// and the settings stay as they were.
TEST_F(StationFile, EachAxisKeepsItsLine) {
  StationSettings s;
  // Axis 3 has no port, so the round trip must also carry an empty entry.
  s.port = {2, 7, std::nullopt};
  s.baud = {57600L, 19200L, 115200L};
  ASSERT_TRUE(WriteStationFile(path, s));
  StationSettings back;
  std::string error;
  ASSERT_TRUE(ReadStationFile(path, &back, &error)) << error;
  EXPECT_EQ(back.port, s.port);
  EXPECT_EQ(back.baud, s.baud);

  struct Case {
    const char* line;
    const char* says;
  };
  // Each line goes under the Axis 2 section, so the message must name axis 2. Port 2.5 is refused
  // like 0 and 256, and 4800 is not an accepted baud rate.
  const std::vector<Case> bad = {
      {"Port = 0", "names a COM port that is not 1 to 255 for axis 2"},
      {"Port = 256", "names a COM port that is not 1 to 255 for axis 2"},
      {"Port = 2.5", "names a COM port that is not 1 to 255 for axis 2"},
      {"Baud = 4800", "gives axis 2 a baud rate other than"},
      {"Baud = 19200.5", "gives axis 2 a baud rate other than"},
      {"Baud = fast", "gives axis 2 a baud rate other than"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    std::ofstream(path, std::ios::binary) << "[Axis 2]\r\n" << c.line << "\r\n";
    StationSettings kept = back;
    error.clear();
    EXPECT_FALSE(ReadStationFile(path, &kept, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(kept.baud, s.baud) << "untouched";
  }
}

// A station of two written back (after a REFERENCE of two axes, or a
// baud rate changed) loses nothing of a third axis calibrated before.
TEST_F(StationFile, AStationOfTwoKeepsTheThirdAxis) {
  // The file holds a full Axis 3 section. Writing the settings back as a station of two must leave
  // that section's offset, bounds, port and baud as they were read.
  std::ofstream(path, std::ios::binary) << "[Station]\r\nAxes = 3\r\n\r\n[Axis 3]\r\nOffset = 4.5\r\nLower = 4900"
                                        << "\r\nUpper = 5100\r\nPort = 9\r\nBaud = 38400\r\n";
  StationSettings s;
  std::string error;
  ASSERT_TRUE(ReadStationFile(path, &s, &error)) << error;
  s.axes = 2;
  s.offset[0] = 1.0;
  ASSERT_TRUE(WriteStationFile(path, s));
  StationSettings back;
  ASSERT_TRUE(ReadStationFile(path, &back, &error)) << error;
  EXPECT_EQ(back.offset[0], 1.0);
  EXPECT_EQ(back.offset[2], 4.5);
  EXPECT_EQ(back.width[2].lower, 4900.0);
  EXPECT_EQ(back.width[2].upper, 5100.0);
  EXPECT_EQ(back.port[2], 9);
  EXPECT_EQ(back.baud[2], 38400L);
}

}  // namespace

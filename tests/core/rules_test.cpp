// Range rules, conversions, the tolerance band, the zoom window and the catalogue.
#include <gtest/gtest.h>

#include "com232/hardware.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/displays.h"
#include "display/run.h"
#include "params/parameter_panels.h"

namespace {

// Resets parameters, hardware settings and measured values, so every case starts from the same
// defaults.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetParameterDefaults();
    SetHardwareDefaults();
    ClearMeasuredValues();
  }
};

struct RangeCase {
  const char* name;
  std::uint16_t ParameterRecord::*field;
  std::uint16_t in;
  std::uint16_t out;
};

class RangeRules : public RulesTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeRules, Apply) {
  const RangeCase& c = GetParam();
  Sensor().parameter.*c.field = c.in;
  ApplyRangeRules();
  EXPECT_EQ(Sensor().parameter.*c.field, c.out) << c.name;
}

// Some out-of-range values fall back to a fixed value (Power 1001 gives 500, Eval_Begin 5000 gives
// 1, Filter_Type 65 gives 2, Analog_Out_Mode 8 gives 0), while others stop at their limit
// (Eval_End 5000 gives 4096, Average 300 gives 256, Video_Thd_Auto 951 gives 950).
INSTANTIATE_TEST_SUITE_P(
    Fields, RangeRules,
    ::testing::Values(RangeCase{"Power 1001", &ParameterRecord::Power, 1001, 500},
                      RangeCase{"Power 1000", &ParameterRecord::Power, 1000, 1000},
                      RangeCase{"Eval-Mode 5", &ParameterRecord::Eval_Mode, 5, 4},
                      RangeCase{"Eval-Mode 4", &ParameterRecord::Eval_Mode, 4, 4},
                      RangeCase{"Eval-Mode 3", &ParameterRecord::Eval_Mode, 3, 3},
                      RangeCase{"Eval-End 0", &ParameterRecord::Eval_End, 0, 256},
                      RangeCase{"Eval-End 5000", &ParameterRecord::Eval_End, 5000, 4096},
                      RangeCase{"Eval-Begin 5000", &ParameterRecord::Eval_Begin, 5000, 1},
                      RangeCase{"Filter-Type 65", &ParameterRecord::Filter_Type, 65, 2},
                      RangeCase{"Filter-Type 64", &ParameterRecord::Filter_Type, 64, 64},
                      RangeCase{"Video-Thd-Fix 5", &ParameterRecord::Video_Thd_Fix, 5, 10},
                      RangeCase{"Video-Thd-Auto 951", &ParameterRecord::Video_Thd_Auto, 951, 950},
                      RangeCase{"Upper-Tolerance 0", &ParameterRecord::Upper_Tolerance, 0, 1},
                      RangeCase{"Lower-Tolerance 0", &ParameterRecord::Lower_Tolerance, 0, 1},
                      RangeCase{"Average 300", &ParameterRecord::Average, 300, 256},
                      RangeCase{"Hardware-Mode 9", &ParameterRecord::Hardware_Mode, 9, 3},
                      RangeCase{"RS-232-Baudrate 5", &ParameterRecord::RS_232_Baudrate, 5, 1},
                      RangeCase{"Analog-Out-Mode 8", &ParameterRecord::Analog_Out_Mode, 8, 0}));

TEST_F(RulesTest, SlopeAndOffsetFieldsTruncateTowardZero) {
  // The slope word is the field times 1024, truncated: 33.2542*1024 = 34052.3 gives 34052.
  EXPECT_EQ(SlopeWordFromField(1.5), 1536u);
  // The offset word is 32767 plus the field: -54.25 gives 32712.75, truncated to 32712.
  EXPECT_EQ(OffsetWordFromField(-100.0), 32667u);
  EXPECT_EQ(SlopeWordFromField(33.2542), 34052u);
  EXPECT_EQ(OffsetWordFromField(-54.25), 32712u);
  // Below -32767 µm the word wraps to its two's-complement form.
  EXPECT_EQ(OffsetWordFromField(-40000.0), 0xFFFFE3BFu);
}

struct ToleranceCase {
  std::uint16_t hardwareMode, tolFromSensor, mvalue;
  bool out;
};

// hardwareMode picks where the band comes from; in mode 3 its size is taken from Sensor().tol.
class ToleranceColour : public RulesTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(ToleranceColour, BoundaryIsInclusive) {
  const ToleranceCase& c = GetParam();
  Sensor().parameter.Hardware_Mode = c.hardwareMode;
  Sensor().tol = c.tolFromSensor;
  EXPECT_EQ(OutOfTolerance(CurrentToleranceBand(), c.mvalue), c.out);
}

// In mode 0 the limits are 412 and 612, and both ends count as inside; in mode 3 with tol 20 the
// upper limit is 532.
INSTANTIATE_TEST_SUITE_P(Limits, ToleranceColour,
                         ::testing::Values(ToleranceCase{0, 0, 612, false}, ToleranceCase{0, 0, 613, true},
                                           ToleranceCase{0, 0, 412, false}, ToleranceCase{0, 0, 411, true},
                                           ToleranceCase{3, 20, 532, false},
                                           ToleranceCase{3, 20, 533, true}));

TEST_F(RulesTest, LowerLimitNeverWraps) {
  Sensor().parameter.Teach_Value = 50;
  Sensor().parameter.Hardware_Mode = 0;
  // A teach value below the tolerance would push the lower limit under zero; it is held at 1
  // instead.
  EXPECT_EQ(CurrentToleranceBand().lowerLimit, 1);
}

TEST_F(RulesTest, SensorToleranceInMillimetres) {
  Sensor().parameter.Hardware_Mode = 3;
  Sensor().tol = 20;
  // Both checks fit counts × um_Slope / 1024 µm: 20 counts at 1024 give 0.02 mm, and 100 counts at
  // 2048 give 0.2 mm.
  EXPECT_DOUBLE_EQ(ToleranceMillimetres(CurrentToleranceBand().upperSize), 0.02);
  Sensor().parameter.um_Slope = 2048;
  EXPECT_DOUBLE_EQ(ToleranceMillimetres(100), 0.2);
}

struct ZoomCase {
  std::uint16_t upper, mvalue;
  std::int32_t low, high;
};

class ZoomWindows : public RulesTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomWindows, FollowTheTolerancesAndTheValue) {
  const ZoomCase& c = GetParam();
  Sensor().parameter.Hardware_Mode = 0;
  Sensor().parameter.Upper_Tolerance = c.upper;
  Sensor().Mvalue = c.mvalue;
  ZoomWindow w = RollZoomWindow();
  EXPECT_EQ(w.low, c.low);
  EXPECT_EQ(w.high, c.high);
}

// The high end is 712 for upper 100 and 592 for upper 40, but 552 for 39; a value beyond it
// stretches the window (800 gives 900), and the ends are held to 1 and 4095.
INSTANTIATE_TEST_SUITE_P(Cases, ZoomWindows,
                         ::testing::Values(ZoomCase{100, 512, 312, 712}, ZoomCase{100, 800, 312, 900},
                                           ZoomCase{39, 512, 312, 552}, ZoomCase{39, 600, 312, 660},
                                           ZoomCase{40, 512, 312, 592}, ZoomCase{100, 4090, 312, 4095},
                                           ZoomCase{100, 10, 1, 712}));

TEST_F(RulesTest, PositionMarkerByEvalMode) {
  Sensor().Ledge = 100;
  Sensor().Redge = 301;
  Sensor().parameter.Eval_Mode = 0;
  EXPECT_EQ(PositionMarker(), 100);
  Sensor().parameter.Eval_Mode = 1;
  EXPECT_EQ(PositionMarker(), 301);
  Sensor().parameter.Eval_Mode = 2;
  // Mode 2 gives the midpoint, (100+301)/2 truncated to 200.
  EXPECT_EQ(PositionMarker(), 200);
  Sensor().Ledge = 0;
  // With a left edge of 0 the marker is 1, not the midpoint 150.
  EXPECT_EQ(PositionMarker(), 1);
}

// Known sizes map to a factor; sizes not listed, such as 3000 and 0, give 0.
TEST(Catalogue, XArrayFactors) {
  EXPECT_EQ(XArrayFactor(1792), 8);
  EXPECT_EQ(XArrayFactor(5120), 18);
  EXPECT_EQ(XArrayFactor(16384), 32);
  EXPECT_EQ(XArrayFactor(4096), 16);
  EXPECT_EQ(XArrayFactor(3000), 0);
  EXPECT_EQ(XArrayFactor(0), 0);
}

// The same first two arguments with 310 and 316 give different rows, and a combination that is not
// listed gives nullptr; \xB5 is the single-byte µ the strings use.
TEST(Catalogue, RowsByTypeAndFirmware) {
  ASSERT_NE(FindCatalogueRow(1, 80, 310), nullptr);
  EXPECT_STREQ(FindCatalogueRow(103, 750, 310)->lines[1], "2360 subpixel - pixel-pitch = 31.75\xB5m");
  EXPECT_STREQ(FindCatalogueRow(103, 750, 316)->lines[1], "4720 subpixel - pixel-pitch = 15.875\xB5m");
  EXPECT_EQ(FindCatalogueRow(2, 999, 316), nullptr);
  EXPECT_STREQ(FindCatalogueRow(4, 20162, 316)->lines[2], "working range = 5.6 mm");
}

}  // namespace

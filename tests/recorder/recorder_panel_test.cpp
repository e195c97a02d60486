// The recorder panel's settings: the duration estimate and the service
// value of the interval field.
#include <array>

#include "shell/session_state.h"
#include "tests/recorder/recorder_fixture.h"

namespace {

class RecorderPanel : public Recorder {
 protected:
  // Days, hours, minutes, seconds as the four displays show them.
  std::array<int, 4> Duration() const {
    std::array<int, 4> d{};
    const std::array<int, 4> controls = {REC_DAYS, REC_HOURS, REC_MINUTES, REC_SECONDS};
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<int>(Number(Session().pRec, controls[i]));
    return d;
  }
};

// Each step starts where the previous one left the panel (100 samples of 1 s
// at start-up); an edit at or above the limits leaves the displays alone.
TEST_F(RecorderPanel, EstimateFollowsTheFieldsBelowTheirLimits) {
  const struct {
    int control;
    const char* value;
    std::array<int, 4> shown;
  } steps[] = {
      {REC_SAMPLES, "31999", {0, 8, 53, 19}},
      {REC_SAMPLES, "32000", {0, 8, 53, 19}},   // not refreshed
      {REC_INTERVAL, "2", {0, 17, 46, 40}},     // 32000 x 2 s
      {REC_INTERVAL, "3600", {0, 17, 46, 40}},  // not refreshed
      {REC_INTERVAL, "3599.9", {1333, 7, 6, 40}},  // 115196800 s
      {REC_SAMPLES, "3", {0, 2, 59, 59}},       // 10799.7 s, cut to whole seconds
  };
  Boot();
  double t = 1.0;
  for (const auto& s : steps) {
    Set(t, "rec", s.control, s.value);
    RunUntil(t + 0.1);
    EXPECT_EQ(Duration(), s.shown) << s.value;
    t += 0.2;
  }
}

TEST_F(RecorderPanel, ServiceValueUncoversTheXflashWriteControl) {
  Boot();
  ASSERT_FALSE(Visible(Session().pCalib, CALIB_XF_WRITE));
  ASSERT_TRUE(Dimmed(Session().pCalib, CALIB_SLOPE));
  Set(1.0, "rec", REC_INTERVAL, "8052");
  RunUntil(1.1);
  EXPECT_FALSE(Visible(Session().pCalib, CALIB_XF_WRITE));
  EXPECT_TRUE(Dimmed(Session().pCalib, CALIB_SLOPE));
  Set(1.2, "rec", REC_INTERVAL, "8053");
  RunUntil(1.3);
  EXPECT_TRUE(Visible(Session().pCalib, CALIB_XF_WRITE));
  EXPECT_FALSE(Dimmed(Session().pCalib, CALIB_XF_WRITE));
  EXPECT_FALSE(Dimmed(Session().pCalib, CALIB_SLOPE));
  // Leaving the value does not hide it again.
  Set(1.4, "rec", REC_INTERVAL, "1");
  RunUntil(1.5);
  EXPECT_TRUE(Visible(Session().pCalib, CALIB_XF_WRITE));
}

}  // namespace

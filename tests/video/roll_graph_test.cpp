// The roll graph shows exactly the last 100 samples, oldest at the left:
// no point of an earlier frame stays at its edge.
#include "com232/measured_values.h"
#include "com232/sensor_context.h"
#include "display/run.h"
#include "shell/session_state.h"
#include "tests/video/video_fixture.h"

namespace {

TEST_F(VideoScenario, RollGraphShowsExactlyTheLastHundredSamples) {
  withSensor = false;
  Boot();
  // Frames with the measured values 1, 2, 3, ... 150.
  for (int k = 1; k <= 150; ++k) {
    Sensor().Mvalue = static_cast<std::uint16_t>(k);
    PlotRAWGraph();
    if (k != 1 && k != 2 && k != 150) continue;
    const auto roll = qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_ROLL);
    ASSERT_EQ(roll.pointsPerScreen, 100);
    const auto& measured = roll.plots.at(3);  // trace 4: the measured value
    ASSERT_EQ(measured.kind, "strip");
    ASSERT_EQ(measured.y.size(), 100u) << k;
    EXPECT_EQ(measured.x.front(), 0) << k;
    EXPECT_EQ(measured.x.back(), 99) << k;
    // The window: 100 samples, the newest at the right, older ones (zeros in
    // the first frames after start-up) to its left.
    for (int i = 0; i < 100; ++i) {
      const int sample = k - 99 + i;
      ASSERT_EQ(measured.y[static_cast<std::size_t>(i)], sample > 0 ? sample : 0) << k << " " << i;
    }
  }
}

}  // namespace

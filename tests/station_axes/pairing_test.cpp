// Pairing the frames of the axes by time: the nearest frame of each axis
// within one cycle, never frames further apart than one cycle, a missing
// axis marked; and the pairs of a recording built while frames come in.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "station_axes/pairing.h"
#include "station_axes/tick_pairer.h"

using qx::station::AxisFrame;
using qx::station::kMaxAxes;
using qx::station::Pair;

namespace {

AxisFrame At(double t, std::int32_t um = 0) {
  AxisFrame f;
  f.time = t;
  f.umValue = um;
  return f;
}

std::deque<AxisFrame> Frames(std::vector<double> times) {
  std::deque<AxisFrame> out;
  for (double t : times) out.push_back(At(t));
  return out;
}

constexpr double kNone = -1;  // the axis is missing from the pair

TEST(Pairing, NearestFrameWithinOneCycleAndNoWiderSpread) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> axes;  // frame times per axis
    double anchor, cycle;
    std::vector<double> chosen;  // per axis, kNone: missing
    double gap;
  };
  const Case cases[] = {
      {"two axes, the nearer of two candidates", {{1.000, 1.040}, {0.985, 1.025}}, 1.000, 0.040, {1.000, 0.985}, 0.015},
      {"a frame exactly one cycle away still pairs", {{1.000}, {1.040}}, 1.000, 0.040, {1.000, 1.040}, 0.040},
      {"a frame beyond one cycle does not", {{1.000}, {1.041, 0.950}}, 1.000, 0.040, {1.000, kNone}, 0.0},
      {"an axis with no frames is missing", {{1.000}, {}}, 1.000, 0.040, {1.000, kNone}, 0.0},
      // Each within a cycle of the anchor, but 0.066 apart: the farther one goes.
      {"three axes spread over more than a cycle", {{1.000}, {0.970}, {1.036}}, 1.000, 0.040, {1.000, 0.970, kNone}, 0.030},
      {"three axes within a cycle", {{1.000}, {0.990}, {1.020}}, 1.000, 0.040, {1.000, 0.990, 1.020}, 0.030},
      {"no frame at all near the anchor", {{0.5}, {1.5}}, 1.000, 0.040, {kNone, kNone}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<std::deque<AxisFrame>, kMaxAxes> recent;
    for (std::size_t i = 0; i < c.axes.size(); ++i) recent[i] = Frames(c.axes[i]);
    const Pair pair = qx::station::PairAround(recent, c.axes.size(), c.anchor, c.cycle);
    bool complete = true;
    for (std::size_t i = 0; i < c.axes.size(); ++i) {
      if (c.chosen[i] == kNone) {
        EXPECT_FALSE(pair.frames[i]) << "axis " << i + 1;
        complete = false;
      } else {
        ASSERT_TRUE(pair.frames[i]) << "axis " << i + 1;
        EXPECT_DOUBLE_EQ(pair.frames[i]->time, c.chosen[i]) << "axis " << i + 1;
      }
    }
    EXPECT_NEAR(pair.gap, c.gap, 1e-12);
    EXPECT_LE(pair.gap, c.cycle + 1e-9);
    EXPECT_EQ(pair.complete(), complete);
  }
}

TEST(Pairing, CycleTimeIsTheMedianInterval) {
  EXPECT_FALSE(qx::station::CycleTime(Frames({1.0})));
  // Intervals 0.03, 0.03, 0.5 (a stall), 0.03: the stall does not count.
  EXPECT_NEAR(*qx::station::CycleTime(Frames({1.0, 1.03, 1.06, 1.56, 1.59})), 0.03, 1e-12);
}

// Two axes at the same rate, 15 ms out of step, into the pairer as a
// station reads them; axis 2 falls silent at 0.5 s and ends at 2 s (its
// process timed out).  Every tick gives one pair, anchored at or after the
// tick; a pair never spans more than a cycle; after the silence axis 2 is
// marked missing while axis 1 goes on.
TEST(Pairing, RecordingTicksWhileAnAxisFallsSilent) {
  constexpr double kCycle = 0.030, kInterval = 0.1;
  qx::station::TickPairer pairer(2, 0.0, kInterval);
  std::vector<Pair> pairs;
  for (int k = 0; k < 100; ++k) {
    const double a = 0.001 + k * kCycle, b = 0.016 + k * kCycle;
    pairer.Add(0, At(a, 1000));
    for (const Pair& p : pairer.Due(a)) pairs.push_back(p);
    if (b < 0.5) pairer.Add(1, At(b, 1100));
    if (b >= 2.0 && b < 2.0 + kCycle) pairer.End(1);
    for (const Pair& p : pairer.Due(b)) pairs.push_back(p);
  }
  ASSERT_GE(pairs.size(), 25u);
  EXPECT_NEAR(pairer.cycle(), kCycle, 1e-9);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    SCOPED_TRACE("tick " + std::to_string(k));
    const Pair& p = pairs[k];
    const double tick = k * kInterval;
    EXPECT_GE(p.anchor, tick);
    EXPECT_LT(p.anchor, tick + kCycle);
    ASSERT_TRUE(p.frames[0]);
    EXPECT_LE(p.gap, pairer.cycle());
    if (p.frames[1]) EXPECT_LE(std::abs(p.frames[1]->time - p.anchor), kCycle);
    // Axis 2's last frame is at 0.496, still within a cycle of the anchor
    // 0.511 of the tick of 0.5; from the tick of 0.6 on none is.
    if (tick < 0.55) EXPECT_TRUE(p.complete());
    if (tick > 0.55) EXPECT_FALSE(p.frames[1]) << "an old frame of the silent axis was used";
  }
}

// Both axes stall from 0.3 s to 1.0 s: the ticks in between get pairs with
// both axes missing, none of them built from the frames after the stall.
TEST(Pairing, TicksDuringAStallOfEveryAxisAreAllMissing) {
  qx::station::TickPairer pairer(2, 0.0, 0.1);
  std::vector<Pair> pairs;
  auto feed = [&](double t) {
    pairer.Add(0, At(t));
    pairer.Add(1, At(t + 0.005));
    for (const Pair& p : pairer.Due(t + 0.005)) pairs.push_back(p);
  };
  for (double t = 0.0; t < 0.3; t += 0.03) feed(t);
  for (double t = 1.0; t < 1.3; t += 0.03) feed(t);
  ASSERT_GE(pairs.size(), 11u);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    SCOPED_TRACE("tick " + std::to_string(k));
    const double tick = 0.1 * static_cast<double>(k);
    EXPECT_LT(pairs[k].anchor, tick + 0.1);
    const bool stalled = tick > 0.35 && tick < 0.95;
    EXPECT_EQ(pairs[k].complete(), !stalled);
    if (stalled) EXPECT_FALSE(pairs[k].frames[0] || pairs[k].frames[1]);
  }
}

}  // namespace

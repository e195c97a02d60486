// Cutting profiles with another threshold: edges where the profile crosses
// the line inside the window, at the profile's resolution; a summary that
// counts the profiles whose edges would change.
#include <gtest/gtest.h>

#include "capture/retune.h"

namespace {

using qx::capture::Cut;
using qx::capture::Profile;

// Bright (200) with a dark dip of `depth` over points [from, to).
Profile Dip(std::size_t from, std::size_t to, std::uint16_t depth) {
  Profile p{};
  p.fill(200);
  for (std::size_t i = from; i < to; ++i) p[i] = depth;
  return p;
}

Cut Flat(std::uint32_t percent, std::int32_t begin = 0, std::int32_t end = 4095) {
  Cut c;
  c.threshold = qx::capture::FlatThreshold(255, percent);
  c.windowBegin = begin;
  c.windowEnd = end;
  return c;
}

TEST(Retune, EdgesAreWhereTheProfileCrossesTheLineInsideTheWindow) {
  struct Case {
    const char* name;
    Profile profile;
    Cut cut;
    std::vector<std::uint32_t> edges;
  };
  const std::vector<Case> cases = {
      {"dip below the line", Dip(100, 120, 50), Flat(40), {1600, 1920}},
      {"dip above the line", Dip(100, 120, 150), Flat(40), {}},
      {"window holds the left edge only", Dip(100, 120, 50), Flat(40, 0, 1700), {1600}},
      {"window inside the dip", Dip(100, 120, 50), Flat(40, 1650, 1800), {}},
      {"no window", Dip(100, 120, 50), Flat(40, 4096, 4095), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qx::capture::CutEdges(c.profile, c.cut, 16), c.edges);
  }
}

TEST(Retune, TheSummaryCountsProfilesWhoseEdgesChange) {
  // A dip at 90 (threshold 40 % of 255 = 102) flickers at a threshold of
  // 30 % (76): it is lost; a deep dip stays; a dip with a soft flank moves.
  Profile soft = Dip(100, 120, 20);
  soft[100] = 90;  // between 76 and 102: dark at 40 %, bright at 30 %
  const std::vector<Profile> profiles = {Dip(100, 120, 90), Dip(100, 120, 10), soft, Dip(50, 60, 10)};
  const auto r = qx::capture::Retune(profiles, Flat(40), Flat(30), 16);
  EXPECT_EQ(r.profiles, 4u);
  EXPECT_EQ(r.countChanged, 1u);
  EXPECT_EQ(r.positionsChanged, 1u);
  EXPECT_EQ(qx::capture::RetuneText(r),
            "4 profiles; the number of edges changes in 1, the positions (at the profile's resolution of 16 "
            "pixels, not the sensor's) in 1 more");
}

}  // namespace

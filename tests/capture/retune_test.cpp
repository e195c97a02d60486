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

// AUTO: the line follows a reference profile at a percentage of it, as the
// sensor stores it on a save, so a dip that only a flat line cuts may pass,
// and a line over full scale never makes a full-scale point dark.
TEST(Retune, AutoCutsFollowTheReferenceProfile) {
  using qx::capture::Setting;
  using qx::capture::ThresholdMode;
  // Light falling off towards the ends of the line: 239 in the middle, 120
  // at the ends, with a shadow of 30 over points [100, 120).
  Profile falling{};
  for (std::size_t i = 0; i < falling.size(); ++i)
    falling[i] = static_cast<std::uint16_t>(120 + (i < 128 ? i : 255 - i) * 120 / 128);
  Profile shadowed = falling;
  for (std::size_t i = 100; i < 120; ++i) shadowed[i] = 30;
  Profile saturated{};
  saturated.fill(255);
  for (std::size_t i = 40; i < 50; ++i) saturated[i] = 30;
  struct Case {
    const char* name;
    Profile profile;
    Setting setting;
    Profile reference;
    std::vector<std::uint32_t> edges;
  };
  const std::vector<Case> cases = {
      // A flat 60 % (153) cuts the dim ends of the line as shadows.
      {"flat line, falling light", shadowed, {ThresholdMode::Fixed, 60, 0, 4095}, falling,
       {36 * 16, 1600, 1920, 220 * 16}},
      {"AUTO 60 % of the light", shadowed, {ThresholdMode::Auto, 60, 0, 4095}, falling, {1600, 1920}},
      {"AUTO inside a window", shadowed, {ThresholdMode::Auto, 60, 1700, 4095}, falling, {1920}},
      // 150 % of 255 is capped at 255: the saturated line stays bright.
      {"AUTO over full scale", saturated, {ThresholdMode::Auto, 150, 0, 4095}, saturated, {640, 800}},
      {"AUTO of a dark reference", shadowed, {ThresholdMode::Auto, 60, 0, 4095}, Profile{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qx::capture::CutEdges(c.profile, qx::capture::MakeCut(c.setting, c.reference, 255), 16), c.edges);
  }
  const Profile line = qx::capture::AutoThreshold(falling, 70, 255);
  EXPECT_EQ(line[0], 120 * 70 / 100);
  EXPECT_EQ(line[127], 239 * 70 / 100);
}

// The summary of a capture recorded in AUTO, tried with a flat line: the
// profiles whose dim ends become shadows change their number of edges.
TEST(Retune, AutoAgainstFixedCountsTheProfilesThatChange) {
  Profile falling{};
  for (std::size_t i = 0; i < falling.size(); ++i)
    falling[i] = static_cast<std::uint16_t>(120 + (i < 128 ? i : 255 - i) * 120 / 128);
  std::vector<Profile> profiles(3, falling);
  for (std::size_t i = 100; i < 120; ++i) profiles[1][i] = 30;
  profiles[2].fill(250);  // bright everywhere: no edge with either line
  for (std::size_t i = 60; i < 70; ++i) profiles[2][i] = 30;
  Cut recorded{qx::capture::AutoThreshold(falling, 60, 255), 0, 4095};
  const auto r = qx::capture::Retune(profiles, recorded, Flat(60), 16);
  EXPECT_EQ(r.countChanged, 2u) << "the two with the dim ends";
  EXPECT_EQ(r.positionsChanged, 0u);
}

}  // namespace

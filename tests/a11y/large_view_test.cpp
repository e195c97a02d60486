// The large, high-contrast view of the measured value: its state strip says
// OK or NOK in words, on colours that differ in brightness as well as hue;
// in the running program it follows every frame as the main display does,
// with digits several times as large, and its toggle and close button show
// and hide it.
#include <cmath>
#include <string>

#include "com232/measured_values.h"
#include "display/large_view.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

// Relative luminance and contrast ratio of two sRGB colours (0xRRGGBB).
double Luminance(int rgb) {
  auto channel = [](int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
double Contrast(int a, int b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LargeState, SaysTheStateInWordsOnColoursThatDifferInBrightness) {
  const ToleranceBand band{100, 100, 2148, 1948};
  struct Case {
    std::uint16_t value;
    std::string text;
  };
  for (const Case& c : {Case{2048, "OK"}, Case{2148, "OK"}, Case{1948, "OK"}, Case{2149, "NOK - ABOVE"},
                        Case{1947, "NOK - BELOW"}, Case{0, "NOK - BELOW"}, Case{65535, "NOK - ABOVE"}}) {
    const LargeState s = LargeStateOf(band, c.value);
    EXPECT_EQ(s.text, c.text) << c.value;
    EXPECT_GE(Contrast(s.textColor, s.background), 7.0) << c.value << ": text readable at a distance";
  }
  const LargeState ok = LargeStateOf(band, 2048), nok = LargeStateOf(band, 3000);
  EXPECT_GE(Contrast(ok.background, nok.background), 3.0) << "OK and NOK apart without their hue";
}

class LargeView : public Scenario {
 protected:
  int Large() const { return LargeViewPanel(); }
  bool Shown() const {
    int visible = 0;
    GetPanelAttribute(Large(), ATTR_VISIBLE, &visible);
    return visible != 0;
  }
  // The state strip against the main display's own tolerance colour.
  void ExpectStateAsMainDisplay() {
    const bool nok = Attribute(Session().pPA, MAIN_MVALUE, ATTR_TEXT_BGCOLOR) == VAL_RED;
    EXPECT_EQ(Text(Large(), LARGE_STATE).rfind("NOK", 0) == 0, nok) << Text(Large(), LARGE_STATE);
    EXPECT_EQ(Number(Large(), LARGE_VALUE), Number(Session().pPA, MAIN_MVALUE));
  }
};

struct StillObject {
  double position;
  const char* state;
};
class LargeViewOfAStillObject : public LargeView, public ::testing::WithParamInterface<StillObject> {};

TEST_P(LargeViewOfAStillObject, FollowsTheMeasuredValueWhileShown) {
  config.motion = qxsim::Motion::still(GetParam().position, 300);
  Boot();
  ASSERT_GT(Large(), 0);
  EXPECT_FALSE(Shown());
  At(1.2, "press main \"large value\"");  // by its accessible name
  At(1.5, "press main 4");
  AtTime(2.5, [&] {
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(Large(), LARGE_STATE), GetParam().state) << "M-VALUE " << Number(Session().pPA, MAIN_MVALUE);
    ExpectStateAsMainDisplay();
  });
  At(2.6, "press main 3");
  RunUntil(3.0);
  EXPECT_GE(Attribute(Large(), LARGE_VALUE, ATTR_TEXT_POINT_SIZE),
            3 * Attribute(Session().pPA, MAIN_MVALUE, ATTR_TEXT_POINT_SIZE))
      << "digits at least three times the main display's";
}
INSTANTIATE_TEST_SUITE_P(InsideAndAbove, LargeViewOfAStillObject,
                         ::testing::Values(StillObject{1898, "OK"}, StillObject{3400, "NOK - ABOVE"}));

TEST_F(LargeView, ToggleAndCloseButtonShowAndHideIt) {
  Boot();
  At(1.2, "press main \"large value toggle\"");  // by its script name
  AtTime(1.4, [&] { EXPECT_TRUE(Shown()); });
  At(1.5, "press main \"large value\"");
  AtTime(1.7, [&] { EXPECT_FALSE(Shown()); });
  At(1.8, "press main \"large value\"");
  At(1.9, "press large \"CLOSE LARGE VALUE\"");  // the keyboard's way out of the window
  AtTime(2.0, [&] {
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Number(Session().pPA, MAIN_TOGG_LARGE), 0);
  });
  At(2.1, "press main \"large value\"");
  AtTime(2.2, [&] {
    EXPECT_TRUE(Shown());
    qx::ui::closePanel(Large());
    EXPECT_FALSE(Shown()) << "the window's close button hides it";
    EXPECT_EQ(Number(Session().pPA, MAIN_TOGG_LARGE), 0) << "and lets the toggle up";
  });
  RunUntil(2.4);
}

}  // namespace

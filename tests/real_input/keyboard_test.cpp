// The keyboard on the real window: Tab and Shift+Tab walk the buttons with
// a visible focus ring, Space and Enter press them, a held key presses once,
// shortcuts act as clicks, numbers are typed and entered, rings and sliders
// follow the arrow keys.
#include "tests/real_input/real_input.h"

#include <QRect>
#include <QWidget>

#include <string>

#include "platform/qt/keyboard/focus_ring.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "sim/core/params.h"
#include "tests/real_input/x_display.h"

namespace {

// Buttons with a shortcut key, as their tooltips end.
struct Shortcut {
  int control;
  const char* key;       // as xdotool names it
  const char* shown;     // as its tooltip ends
};
const std::vector<Shortcut> kShortcuts{{MAIN_RUN, "F5", " (F5)"},
                                       {MAIN_VIDEO, "F6", " (F6)"},
                                       {MAIN_STOP, "F8", " (F8)"},
                                       {MAIN_SEND, "ctrl+s", " (Ctrl+S)"},
                                       {MAIN_GET, "ctrl+g", " (Ctrl+G)"}};

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(RealInput, TabWalksTheButtonsAndSpaceAndEnterPressThem) {
  Operate([&] {
    ASSERT_EQ(Focused(), "STOP button");  // where start-up puts it
    Keys({"Tab", "Tab", "Tab", "Tab"});
    EXPECT_TRUE(WaitFor([&] { return Focused() == "RAM switch"; })) << Focused();
    Keys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    EXPECT_TRUE(WaitFor([&] { return Focused() == "RUN button"; })) << Focused();

    // The focus is shown: a ring around RUN, drawn over the panel.
    QWidget* ring = qx::ui::focusRing();
    ASSERT_NE(ring, nullptr);
    QWidget* run = Widget(main, MAIN_RUN);
    EXPECT_TRUE(ring->geometry().contains(QRect(run->mapTo(ring->parentWidget(), QPoint(0, 0)), run->size())));

    Keys({"space"});
    ASSERT_TRUE(WaitFor([&] { return Requests(8) >= 10; })) << Status();
    EXPECT_EQ(Requests(kDummyFrame), 1);
    EXPECT_EQ(Focused(), "STOP button");  // RUN is dimmed while it runs

    Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return !Dimmed(main, MAIN_RUN); }));
    EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  });
}

// Space held on RUN: RUN dims and hands the focus to STOP, where the key
// repeats; the repeats must not reach STOP (any key on it stops the loop).
TEST_F(RealInput, AKeyHeldOnRunPressesItOnce) {
  Operate([&] {
    Keys({"shift+Tab"});
    ASSERT_TRUE(WaitFor([&] { return Focused() == "RUN button"; })) << Focused();
    ASSERT_TRUE(xtest::XdoLive({"keydown", "space", "sleep", "1.0", "keyup", "space"}));
    const std::size_t requests = Requests(8);
    EXPECT_GE(requests, 10u) << Status();
    EXPECT_TRUE(WaitFor([&] { return Requests(8) > requests + 5; })) << "RUN stopped: " << Status();
    EXPECT_EQ(Requests(kDummyFrame), 1);
    Keys({"F8"});
    EXPECT_TRUE(WaitFor([&] { return !Dimmed(main, MAIN_RUN); }));
  });
}

TEST_F(RealInput, ShortcutsActAsClicksAndShowInTheTooltips) {
  Operate([&] {
    for (const Shortcut& s : kShortcuts) {
      SCOPED_TRACE(s.key);
      EXPECT_TRUE(EndsWith(Widget(main, s.control)->toolTip().toStdString(), s.shown))
          << Widget(main, s.control)->toolTip().toStdString();
    }
    // Typing goes to E-BEG; the shortcut keys never do.
    Click(main, MAIN_EBEG, Press::Quick);
    ASSERT_TRUE(WaitFor([&] { return Focused() == "E-BEG field"; }));
    const double ebeg = Value(main, MAIN_EBEG);

    for (const LoopButton& b : kLoopButtons) {
      SCOPED_TRACE(b.name);
      sensor().clearFrames();
      Keys({b.key});
      ASSERT_TRUE(WaitFor([&] { return Requests(b.request) >= 10; })) << Status();
      Keys({b.key});  // the button is dimmed: nothing, the loop goes on
      const std::size_t requests = Requests(b.request);
      EXPECT_TRUE(WaitFor([&] { return Requests(b.request) > requests + 5; })) << Status();
      EXPECT_EQ(Requests(kDummyFrame), b.dummyOnPress ? 1u : 0u);
      Keys({"F8"});
      ASSERT_TRUE(WaitFor([&] { return !Dimmed(main, b.control); }));
      EXPECT_EQ(Status(), "Data-Transfer Stopped!");
    }

    struct Case {
      const char* key;
      std::vector<int> frames;
      const char* status;
    };
    const std::vector<Case> cases{
        {"ctrl+g", {kDummyFrame, 2, 2}, "Parameter-frame received! - Line Ok!"},
        {"ctrl+s", {1, 1}, "Transmission successful - Line Ok!"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      sensor().clearFrames();
      Keys({c.key});
      EXPECT_TRUE(WaitFor([&] { return Commands() == c.frames && Status() == c.status; })) << Status();
    }
    EXPECT_EQ(Value(main, MAIN_EBEG), ebeg);
    EXPECT_EQ(Focused(), "E-BEG field");
  });
}

TEST_F(RealInput, NumbersAreTypedAndEnteredAndReachTheSensor) {
  Operate([&] {
    Click(main, MAIN_EBEG, Press::Together);
    ASSERT_TRUE(WaitFor([&] { return Focused() == "E-BEG field"; }));
    Keys({"ctrl+a"});
    Type("250");
    Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return Value(main, MAIN_EBEG) == 250; })) << Value(main, MAIN_EBEG);

    // Tab to the next field; leaving it with Tab enters it too.
    Keys({"Tab"});
    ASSERT_TRUE(WaitFor([&] { return Focused() == "E-END field"; })) << Focused();
    Keys({"ctrl+a"});
    Type("3000");
    Keys({"Tab"});
    EXPECT_TRUE(WaitFor([&] { return Value(main, MAIN_EEND) == 3000; })) << Value(main, MAIN_EEND);

    Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return Status() == "Transmission successful - Line Ok!"; })) << Status();
    const auto& set0 = sensor().memory().para(qxsim::Store::Ram, 0);
    EXPECT_EQ(set0[qxsim::para0::kEvalBegin], 250);
    EXPECT_EQ(set0[qxsim::para0::kEvalEnd], 3000);
  });
}

TEST_F(RealInput, RingsAndSlidersFollowTheArrowKeys) {
  Operate([&] {
    // From STOP: VIDEO, SEND, GET, RAM, EEPROM, FILE, then the first ring.
    Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    ASSERT_TRUE(WaitFor([&] { return Focused() == "EVALUATION-MODE ring"; })) << Focused();
    const double mode = Value(para1, PARA1_EVALMODE);
    Keys({"Down"});
    EXPECT_TRUE(WaitFor([&] { return Value(para1, PARA1_EVALMODE) == mode + 1; }));
    Keys({"Tab", "Down", "Down"});
    EXPECT_TRUE(WaitFor([&] { return Value(para1, PARA1_AVERAGE) == 4; })) << Value(para1, PARA1_AVERAGE);

    Click(main, MAIN_TOGG_PARA2, Press::Quick);
    ASSERT_TRUE(WaitFor([&] { return Widget(para2, PARA2_POWER)->isVisible(); }));
    const double power = Value(para2, PARA2_POWER);
    Click(para2, PARA2_POWER, Press::Quick);  // on the handle: the focus, no change
    ASSERT_TRUE(WaitFor([&] { return Focused() == "POWER slider"; })) << Focused();
    EXPECT_EQ(Value(para2, PARA2_POWER), power);
    Keys({"Right", "Right", "Right", "Left"});
    EXPECT_TRUE(WaitFor([&] { return Value(para2, PARA2_POWER) == power + 2; })) << Value(para2, PARA2_POWER);
  });
}

// The mouse on the real window, however it clicks: a loop button starts its
// loop and STOP ends it, SEND and GET go out once, a press that leaves its
// button does nothing, right clicks show and hide the help, rings, sliders
// and the wheel.
#include "tests/real_input/real_input.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <string>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "tests/real_input/x_display.h"

namespace {

// Gives a readable label for SCOPED_TRACE, so that a failure names the kind of press. The empty
// string is reached only for a value outside the four enumerators.
const char* Name(Press p) {
  switch (p) {
    case Press::Together: return "press and release together";
    case Press::Quick: return "quick click";
    case Press::Slow: return "slow click";
    case Press::Double: return "double click";
  }
  return "";
}

}  // namespace

TEST_F(RealInput, LoopButtonsStartAndStopHoweverTheyAreClicked) {
  Operate([&] {
    struct Case {
      Press start, stop;
    };
    // Each kind of press starts one case and stops one case, so both loop buttons are run eight
    // times in all (two buttons times four cases).
    const std::vector<Case> cases{{Press::Together, Press::Slow},
                                  {Press::Quick, Press::Together},
                                  {Press::Slow, Press::Quick},
                                  {Press::Double, Press::Double}};
    for (const LoopButton& b : kLoopButtons) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(b.name) + ", " + Name(c.start) + ", stopped by " + Name(c.stop));
        // Clearing the frames lets Commands below see only this case's frames.
        sensor().clearFrames();
        Click(main, b.control, c.start);
        // Ten requests show that the loop is running, not that a single request went out.
        ASSERT_TRUE(WaitFor([&] { return Requests(b.request) >= 10; })) << Status();
        EXPECT_TRUE(Dimmed(main, b.control));
        // The press's left click went out before the loop's first request and
        // never inside the loop: nothing of the press that started it ends it.
        const std::vector<int> sent = Commands();
        // The loop's first request divides the press's own frames from the loop's. A dummy frame
        // after that point would mean a later click, such as the second half of a double click,
        // reached the button as a new press.
        const auto first = std::find(sent.begin(), sent.end(), b.request);
        EXPECT_EQ(std::count(sent.begin(), first, kDummyFrame), b.dummyOnPress ? 1 : 0);
        EXPECT_EQ(std::count(first, sent.end(), kDummyFrame), 0);

        Click(main, MAIN_STOP, c.stop);
        ASSERT_TRUE(WaitFor([&] { return !Dimmed(main, b.control); }));
        EXPECT_EQ(Status(), "Data-Transfer Stopped!");
        // Undimming alone does not prove that the loop has ended: the count must stay the same
        // over 0.3 s more.
        const std::size_t requests = Requests(b.request);
        Pump(0.3);
        EXPECT_EQ(Requests(b.request), requests) << "the loop goes on";
      }
    }
  });
}

TEST_F(RealInput, SendAndGetGoOutOnceHoweverTheyAreClicked) {
  Operate([&] {
    struct Case {
      int control;
      Press press;
      std::vector<int> frames;  // what reaches the sensor
      const char* status;
    };
    const std::vector<Case> cases{
        {MAIN_SEND, Press::Together, {1, 1}, "Transmission successful - Line Ok!"},
        {MAIN_SEND, Press::Slow, {1, 1}, "Transmission successful - Line Ok!"},
        {MAIN_GET, Press::Together, {kDummyFrame, 2, 2}, "Parameter-frame received! - Line Ok!"},
        {MAIN_GET, Press::Quick, {kDummyFrame, 2, 2}, "Parameter-frame received! - Line Ok!"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.control) + ", " + Name(c.press));
      sensor().clearFrames();
      // Clearing the status matters because cases share the same expected status, and the previous
      // case's text would otherwise satisfy the wait at once.
      SetCtrlVal(main, MAIN_STATUS, "");
      Click(main, c.control, c.press);
      EXPECT_TRUE(WaitFor([&] { return Commands() == c.frames && Status() == c.status; }))
          << Status();
      // A second transmission, for example from the release of a slow press, would show up here as
      // extra frames.
      Pump(0.3);
      EXPECT_EQ(Commands(), c.frames);
    }
  });
}

TEST_F(RealInput, APressThatLeavesTheButtonStartsNothing) {
  Operate([&] {
    const QPoint run = Centre(main, MAIN_RUN), away = Centre(main, MAIN_STATUS);
    const std::string x = std::to_string(away.x()), y = std::to_string(away.y());
    // The live run spaces press, move and release with pauses, while the other hands all three
    // events over in one call.
    for (bool live : {false, true}) {
      SCOPED_TRACE(live ? "in real time" : "handed over at once");
      // Moving the pointer first puts it on RUN before the button goes down.
      ASSERT_TRUE(xtest::Xdo({"mousemove", std::to_string(run.x()), std::to_string(run.y())}));
      sensor().clearFrames();
      if (live)
        ASSERT_TRUE(xtest::XdoLive({"mousedown", "1", "sleep", "0.2", "mousemove", x, y, "sleep", "0.1",
                                    "mouseup", "1"}));
      else
        ASSERT_TRUE(xtest::Xdo({"mousedown", "1", "mousemove", x, y, "mouseup", "1"}));
      Pump(0.4);
      // Only the press's left click acts, writing one dummy frame; releasing away from RUN must
      // not start the loop.
      EXPECT_EQ(Commands(), std::vector<int>{kDummyFrame});  // the press's left click only
      EXPECT_FALSE(Dimmed(main, MAIN_RUN));
      EXPECT_EQ(Status(), "Writing RS-232 dummy frame ok!");
    }
    // Nothing stays pressed: the next click runs.
    Click(main, MAIN_RUN, Press::Quick);
    // Three requests are enough to show that the loop started after the aborted presses.
    EXPECT_TRUE(WaitFor([&] { return Requests(8) >= 3; }));
    Click(main, MAIN_STOP, Press::Quick);
    EXPECT_TRUE(WaitFor([&] { return !Dimmed(main, MAIN_RUN); }));
  });
}

TEST_F(RealInput, RightClicksShowAndHideTheHelp) {
  Operate([&] {
    // Button 3 is the right button. A right click shows the control's help, and a second right
    // click on it hides the help again.
    Click(main, MAIN_RUN, Press::Together, 3);
    EXPECT_TRUE(WaitFor([&] { return HelpText().rfind("RUN-BUTTON:", 0) == 0; })) << HelpText();
    Click(main, MAIN_RUN, Press::Slow, 3);
    EXPECT_TRUE(WaitFor([&] { return HelpText().empty(); }));

    Click(para1, PARA1_EVALMODE, Press::Quick, 3);
    EXPECT_TRUE(WaitFor([&] { return HelpText().rfind("EVALUATION-MODE:", 0) == 0; })) << HelpText();
    Click(main, MAIN_HELP1, Press::Quick);  // a left click on the box hides it
    EXPECT_TRUE(WaitFor([&] { return HelpText().empty(); }));
    // Requests(8) counts from SetUp's clearFrames, so zero means no right click in this test
    // started RUN.
    EXPECT_FALSE(Dimmed(main, MAIN_RUN));
    EXPECT_EQ(Requests(8), 0u) << "a right click on RUN ran it";
  });
}

TEST_F(RealInput, RingsTakeTheMouseAndTheWheelOnlyWithTheFocus) {
  Operate([&] {
    auto* ring = qobject_cast<QComboBox*>(Widget(para1, PARA1_EVALMODE));
    ASSERT_NE(ring, nullptr);
    Click(para1, PARA1_EVALMODE, Press::Quick);
    ASSERT_TRUE(WaitFor([&] { return ring->view()->isVisible(); })) << "the list did not open";
    QAbstractItemView* list = ring->view();
    // Row 4 of the open list is clicked, so the ring's value must become 4.
    const QRect gap = list->visualRect(list->model()->index(4, 0));  // GAP (2 EDGES)
    ClickAt(list->viewport()->mapToGlobal(gap.center()), Press::Quick);
    EXPECT_TRUE(WaitFor([&] { return Value(para1, PARA1_EVALMODE) == 4; }));

    // The wheel over fields without the focus changes nothing.
    struct Over {
      int panel, control;
      double value;
    };
    const std::vector<Over> unfocused{{para1, PARA1_AVERAGE, Value(para1, PARA1_AVERAGE)},
                                      {main, MAIN_EEND, Value(main, MAIN_EEND)}};
    for (const Over& o : unfocused) {
      SCOPED_TRACE(o.control);
      const QPoint at = Centre(o.panel, o.control);
      // On X, buttons 4 and 5 are the wheel: two steps down and one up, which would change a
      // focused field.
      ASSERT_TRUE(xtest::Xdo({"mousemove", std::to_string(at.x()), std::to_string(at.y()),
                              "click", "5", "click", "5", "click", "4"}));
      Pump(0.3);
      EXPECT_EQ(Value(o.panel, o.control), o.value);
    }
    // With the focus (the ring just clicked) the wheel picks items.
    const QPoint at = Centre(para1, PARA1_EVALMODE);
    // One wheel step up on the focused ring moves it from 4 to 3.
    ASSERT_TRUE(xtest::Xdo({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "4"}));
    EXPECT_TRUE(WaitFor([&] { return Value(para1, PARA1_EVALMODE) == 3; }));
  });
}

TEST_F(RealInput, SlidersFollowADrag) {
  Operate([&] {
    Click(main, MAIN_TOGG_PARA2, Press::Quick);
    ASSERT_TRUE(WaitFor([&] { return Widget(para2, PARA2_POWER)->isVisible(); }));
    const double before = Value(para2, PARA2_POWER);
    auto* slider = qobject_cast<QSlider*>(Widget(para2, PARA2_POWER));
    ASSERT_NE(slider, nullptr);
    // Centre gives the middle of the widget, which is where the handle is only when the value sits
    // midway between minimum and maximum.
    ASSERT_EQ(slider->value(), slider->minimum() + (slider->maximum() - slider->minimum()) / 2)
        << "the handle is expected in the middle";
    const QPoint handle = Centre(para2, PARA2_POWER);
    const std::string y = std::to_string(handle.y());
    ASSERT_TRUE(xtest::Xdo({"mousemove", std::to_string(handle.x()), y}));
    // The drag moves right in two steps, 20 then 50 pixels, with pauses, so the slider receives
    // separate move events while the button is held.
    ASSERT_TRUE(xtest::XdoLive({"mousedown", "1", "sleep", "0.1", "mousemove", std::to_string(handle.x() + 20), y,
                                "sleep", "0.1", "mousemove", std::to_string(handle.x() + 50), y, "sleep",
                                "0.1", "mouseup", "1"}));
    EXPECT_TRUE(WaitFor([&] { return Value(para2, PARA2_POWER) > before + 50; }))
        << Value(para2, PARA2_POWER);
    // The Qt slider and the panel's value must agree, compared after truncating the panel's value
    // to int.
    EXPECT_EQ(slider->value(), static_cast<int>(Value(para2, PARA2_POWER)));
  });
}

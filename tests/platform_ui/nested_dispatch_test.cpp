// A callback that loops on ProcessSystemEvents keeps the interface alive:
// later operator actions run inside its loop, at their own virtual time.
#include "ui_fixture.h"

#include "platform/timeline.h"

using namespace uitest;

namespace {

bool stopRequested = false;
double loopEndedAt = -1;
int stopCommitsInsideLoop = 0;
bool inLoop = false;

int quitOnClose(int panel, int event, void*, int, int) {
  events().push_back({panel, 0, event, 0, Timer()});
  if (event == EVENT_CLOSE) QuitUserInterface(0);
  return 0;
}

void runLoop(int control, int event) {
  if (control == STOP && event == EVENT_COMMIT) {
    stopRequested = true;
    if (inLoop) ++stopCommitsInsideLoop;
  }
  if (control != GO || event != EVENT_COMMIT) return;
  inLoop = true;
  const double t0 = Timer();
  while (!stopRequested && Timer() - t0 < 10) ProcessSystemEvents();
  inLoop = false;
  loopEndedAt = Timer();
}

}  // namespace

TEST_F(UiTest, ActionsRunInsideALoopingCallbackAtTheirTime) {
  stopRequested = false;
  loopEndedAt = -1;
  stopCommitsInsideLoop = 0;
  onEvent = runLoop;
  RegisterPanelCallback("PanelCb", quitOnClose);
  std::vector<qx::timeline::Action> script;
  std::string error;
  ASSERT_TRUE(qx::timeline::parse("0.5 press main \"GO button\"\n"
                                  "1.0 press main \"STOP button\"\n"
                                  "3.0 close\n",
                                  &script, &error))
      << error;
  qx::timeline::schedule(script);

  EXPECT_EQ(RunUserInterface(), 0);

  EXPECT_EQ(stopCommitsInsideLoop, 1);
  EXPECT_NEAR(loopEndedAt, 1.0 + qx::timeline::kPressDuration, 1e-6);  // within a clock tick
  const std::vector<Event> expected{{main, GO, EVENT_LEFT_CLICK, 0, 0},
                                    {main, GO, EVENT_COMMIT, 0, 0},
                                    {main, STOP, EVENT_LEFT_CLICK, 0, 0},
                                    {main, STOP, EVENT_COMMIT, 0, 0},
                                    {main, 0, EVENT_CLOSE, 0, 0}};
  ASSERT_EQ(events(), expected);
  const std::vector<double> times{0.5, 0.55, 1.0, 1.05, 3.0};
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(events()[i].at, times[i], 1e-6) << "event " << i;
}

TEST_F(UiTest, IdleEventProcessingAdvancesTheVirtualClock) {
  // Shown widgets leave paint and layout work pending; that is no callback,
  // so the clock must still move on.
  // Bounded, so a pump that always claims work fails here instead of hanging.
  for (int pass = 0; pass < 100000 && Timer() < 0.25; ++pass) ProcessSystemEvents();
  EXPECT_GE(Timer(), 0.25);
  EXPECT_TRUE(events().empty());
}

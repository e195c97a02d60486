// The whole program captured against the in-process virtual sensor and then
// run again against the capture: RUN shows the same measured values in the
// same order (roll graph and statistics), VIDEO the same profiles in the
// same order.  Virtual clock throughout.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/capture_profiles.h"
#include "app/replay_window.h"
#include "app/startup.h"
#include "capture/capture_file.h"
#include "capture/capture_writer.h"
#include "capture/line_capture.h"
#include "capture/replay.h"
#include "com232/blocks.h"
#include "com232/hardware.h"
#include "display/run.h"
#include "platform/clock.h"
#include "platform/line_tap.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/config.h"
#include "sim/port/virtual_port.h"
#include "tests/scenario/scenario.h"
#include "capture/line_capture.h"
#include "display/tried_threshold.h"
#include "shell/loop_hold.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"

namespace {

struct Seen {
  std::vector<double> roll;         // the roll graph's measured-value trace
  std::vector<std::string> strip;   // the statistics strip's figures
  std::vector<VideoArray> profiles; // each new profile, in order
  std::string status;
};

class CaptureScenario : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    config.motion = qxsim::swapMotion(config.model);
    path = (dir() / "session.qxcap").string();
  }

  void StartCapture() {
    std::string error;
    writer = qx::capture::CaptureWriter::create(path, {}, &error);
    ASSERT_TRUE(writer) << error;
    qx::com::setLineTap(1, writer);
  }
  void EndCapture() {
    AppFinish();
    qx::com::setLineTap(1, nullptr);
    writer->close();
  }
  // The program started again with the capture behind COM 1.
  void StartReplay() {
    std::string error;
    auto file = qx::capture::CaptureFile::load(path, &error);
    ASSERT_TRUE(file) << error;
    replay = std::make_shared<qx::capture::Replay>(file, 1.0);
    replay->onMiss([this](const std::string& what) { misses.push_back(what); });
    qx::capture::attachReplay(1, replay);
    Displays().arrayNORM.fill(0);
    Sensor().adcbuf.fill(0);
    ASSERT_EQ(AppStart(), 0);
  }
  // Every new profile from t on, looked at every 5 ms until `until`.
  void WatchProfiles(double t, double until, Seen* seen) {
    for (double at = t; at < until; at += 0.005)
      AtTime(at, [seen] {
        if (seen->profiles.empty() || seen->profiles.back() != Sensor().adcbuf)
          seen->profiles.push_back(Sensor().adcbuf);
      });
  }
  Seen Look() {
    Seen s;
    const auto roll = qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_ROLL);
    if (roll.plots.size() > 3) s.roll = roll.plots[3].y;
    for (int control : {MAIN_STAT_COUNT, MAIN_STAT_OK, MAIN_STAT_NOK})
      s.strip.push_back(std::to_string(Number(Session().pPA, control)));
    for (int control : {MAIN_STAT_MIN, MAIN_STAT_MAX, MAIN_STAT_MEAN, MAIN_STAT_SD, MAIN_STAT_CP, MAIN_STAT_CPK})
      s.strip.push_back(Text(Session().pPA, control));
    s.status = Status();
    return s;
  }

  std::string path;
  std::shared_ptr<qx::capture::CaptureWriter> writer;
  std::shared_ptr<qx::capture::Replay> replay;
  std::vector<std::string> misses;
};

TEST_F(CaptureScenario, ARunReplayedShowsTheSameValuesInTheSameOrder) {
  StartCapture();
  Boot();
  At(1.0, "press main 4");
  At(3.0, "press main 3");
  RunUntil(3.5);
  const Seen live = Look();
  EndCapture();
  ASSERT_EQ(live.status, "Data-Transfer Stopped!");
  std::set<double> distinct(live.roll.begin(), live.roll.end());
  ASSERT_GT(distinct.size(), 10u) << "the object moves, so the values differ";

  StartReplay();
  const double t0 = Now();
  At(t0 + 1.0, "press main 4");
  // Nobody stops it: the capture runs out, and the program's time-out ends RUN.
  RunUntil(t0 + 6.0);
  const Seen replayed = Look();
  EXPECT_EQ(replayed.roll, live.roll);
  EXPECT_EQ(replayed.strip, live.strip);
  EXPECT_EQ(replayed.status, "Timeout RS232 Line!");
  EXPECT_TRUE(replay->finished());
  EXPECT_TRUE(misses.empty()) << misses.front();
}

TEST_F(CaptureScenario, AVideoReplayedShowsTheSameProfilesInTheSameOrder) {
  StartCapture();
  Boot();
  Seen live;
  At(1.0, "press main 5");
  // STOP lets the cycle under way finish its blocks.
  WatchProfiles(1.0, 3.9, &live);
  At(3.0, "press main 3");
  RunUntil(4.0);
  EndCapture();
  ASSERT_GE(live.profiles.size(), 4u);

  StartReplay();
  const double t0 = Now();
  Seen replayed;
  At(t0 + 1.0, "press main 5");
  WatchProfiles(t0 + 1.0, t0 + 6.0, &replayed);
  At(t0 + 6.0, "press main 3");
  RunUntil(t0 + 6.5);
  EXPECT_EQ(replayed.profiles, live.profiles);
  EXPECT_TRUE(replay->finished());
}

TEST_F(CaptureScenario, TheCaptureHoldsTheWholeConversationFromTheHandshakeOn) {
  StartCapture();
  Boot();
  EndCapture();
  std::string error;
  auto file = qx::capture::CaptureFile::load(path, &error);
  ASSERT_TRUE(file) << error;
  const auto& units = file->units();
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units.front().kind, qx::capture::Kind::Open);
  EXPECT_EQ(units.front().baud, 19200);
  EXPECT_EQ(file->text(units.front()), "virtual sensor");
  // The sensor's identification text and its parameter frames were read.
  std::size_t texts = 0, frames = 0;
  for (const auto& u : units) {
    texts += u.kind == qx::capture::Kind::Rx && u.size == 72;
    frames += u.kind == qx::capture::Kind::Rx && u.size == 36;
  }
  EXPECT_EQ(texts, 1u);
  EXPECT_GE(frames, 3u);
  EXPECT_TRUE(file->cleanEnd());
  EXPECT_EQ(units[units.size() - 2].kind, qx::capture::Kind::Close);
}

TEST_F(CaptureScenario, TheCaptureToggleCapturesFromPressToRelease) {
  Boot();
  qx::ui::queueAnswer(qx::ui::Answer::File, path);
  At(1.0, "press main " + std::to_string(MAIN_CAPTURE));
  At(1.5, "press main 4");
  At(2.5, "press main 3");
  At(3.0, "press main " + std::to_string(MAIN_CAPTURE));
  RunUntil(3.5);
  EXPECT_EQ(Status(), "Capture ended: session.qxcap");
  EXPECT_EQ(Number(Session().pPA, MAIN_CAPTURE), 0);
  std::string error;
  auto file = qx::capture::CaptureFile::load(path, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(file->cleanEnd());
  std::size_t requests = 0;
  for (const auto& u : file->units()) requests += u.kind == qx::capture::Kind::Tx;
  EXPECT_GT(requests, 20u) << "RUN's requests were captured";

  // A file that exists is never written over: the toggle springs back.
  qx::ui::clearPopupLog();
  qx::ui::queueAnswer(qx::ui::Answer::File, path);
  At(4.0, "press main " + std::to_string(MAIN_CAPTURE));
  RunUntil(4.5);
  EXPECT_EQ(Number(Session().pPA, MAIN_CAPTURE), 0);
  ASSERT_FALSE(qx::ui::popupLog().empty());
  EXPECT_NE(qx::ui::popupLog().back().text.find("exists"), std::string::npos) << qx::ui::popupLog().back().text;
}

}  // namespace

// OPEN CAPTURE in the window: the program runs against the sensor, a capture
// file is chosen, and from then on the capture answers.
class OpenCaptureScenario : public CaptureScenario {
 protected:
  // The window's replay outlives a test: the next one starts without it.
  void TearDown() override {
    TheWindowReplay().close();
    TheLoopHold().setHeld(false);
    TheTriedThreshold().clear();
    CaptureScenario::TearDown();
  }
  // A RUN captured from the sensor; then the program started again on the
  // sensor, with the capture not yet behind the port.
  Seen CaptureARunAndStartAgain() {
    StartCapture();
    Boot();
    At(1.0, "press main 4");
    At(3.0, "press main 3");
    RunUntil(3.5);
    const Seen live = Look();
    EndCapture();
    Displays().arrayNORM.fill(0);
    Sensor().adcbuf.fill(0);
    sensor = qxsim::attachVirtualSensor(1, config);
    EXPECT_EQ(AppStart(), 0);
    qx::clock::runUntil(Now() + 1.0);
    return live;
  }
  void Open(const std::string& file, double t) {
    qx::ui::queueAnswer(qx::ui::Answer::File, file);
    At(t, "press main " + std::to_string(MAIN_OPEN_CAPTURE));
  }
  std::shared_ptr<qxsim::Sensor> sensor;
};

TEST_F(OpenCaptureScenario, RunAfterOpenCaptureShowsTheRecordedValues) {
  const Seen live = CaptureARunAndStartAgain();
  ASSERT_EQ(live.status, "Data-Transfer Stopped!");
  EXPECT_TRUE(Dimmed(Session().pPA, MAIN_REPLAY_PAUSE)) << "no capture behind the port yet";
  const double t0 = Now();
  Open(path, t0 + 0.5);
  // The handshake answered from the capture takes as long as it did then.
  RunUntil(t0 + 2.5);
  EXPECT_EQ(Status(), "Replaying the capture session.qxcap");
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_REPLAY_PAUSE));
  ASSERT_TRUE(TheWindowReplay().replay());
  At(t0 + 3.0, "press main 4");
  RunUntil(t0 + 8.0);
  const Seen replayed = Look();
  EXPECT_EQ(replayed.roll, live.roll);
  EXPECT_EQ(replayed.strip, live.strip);
  EXPECT_TRUE(TheWindowReplay().replay()->finished());
}

TEST_F(OpenCaptureScenario, ARefusedFileChangesNothing) {
  const std::string junk = (dir() / "junk.qxcap").string();
  std::ofstream(junk) << "not a capture";
  Boot();
  const auto before = TheWindowReplay().replay();
  const double t0 = Now();
  Open(junk, t0 + 0.5);
  RunUntil(t0 + 1.0);
  EXPECT_EQ(Status().rfind("The capture is refused: ", 0), 0u) << Status();
  EXPECT_EQ(TheWindowReplay().replay(), before);
  EXPECT_TRUE(Dimmed(Session().pPA, MAIN_REPLAY_PAUSE));
  // The sensor still answers: RUN measures.
  At(t0 + 1.5, "press main 4");
  At(t0 + 2.5, "press main 3");
  RunUntil(t0 + 3.0);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  EXPECT_GT(Number(Session().pPA, MAIN_STAT_COUNT), 10);
}

TEST_F(OpenCaptureScenario, PauseStopsTheValuesArriving) {
  CaptureARunAndStartAgain();
  const double t0 = Now();
  Open(path, t0 + 0.5);
  const std::string pause = "press main " + std::to_string(MAIN_REPLAY_PAUSE);
  At(t0 + 3.0, "press main 4");
  At(t0 + 3.5, pause);
  // The exchange under way at the press may still end; then nothing.
  double atPause = 0, paused = 0, goneOn = 0;
  AtTime(t0 + 3.53, [&] { atPause = Number(Session().pPA, MAIN_STAT_COUNT); });
  AtTime(t0 + 3.8, [&] { paused = Number(Session().pPA, MAIN_STAT_COUNT); });
  At(t0 + 3.81, pause);
  AtTime(t0 + 4.2, [&] { goneOn = Number(Session().pPA, MAIN_STAT_COUNT); });
  At(t0 + 4.3, "press main 3");
  RunUntil(t0 + 4.8);
  EXPECT_GT(atPause, 5) << "values arrived before the pause";
  EXPECT_EQ(paused, atPause) << "none while paused";
  EXPECT_GT(goneOn, paused) << "released, the replay goes on";
  EXPECT_FALSE(TheWindowReplay().replay()->paused());
}

// The replay strip: a VIDEO captured from the sensor, replayed through
// OPEN CAPTURE, held with PAUSE and walked through with the steps and the
// position slider; CLOSE CAPTURE puts the sensor back.
class ReplayStripScenario : public OpenCaptureScenario {
 protected:
  // A VIDEO captured from the sensor (its profiles in `live`); then the
  // program started again on the sensor and the capture opened.
  void CaptureAVideoAndOpenIt() {
    StartCapture();
    Boot();
    At(1.0, "press main 5");
    At(3.0, "press main 3");
    RunUntil(4.0);
    EndCapture();
    // The complete profiles, in order, as the capture holds them.
    std::string error;
    const auto file = qx::capture::CaptureFile::load(path, &error);
    ASSERT_TRUE(file) << error;
    for (const auto& p : ProfilesOf(*file)) live.push_back(p.points);
    Displays().arrayNORM.fill(0);
    Sensor().adcbuf.fill(0);
    sensor = qxsim::attachVirtualSensor(1, config);
    ASSERT_EQ(AppStart(), 0);
    qx::clock::runUntil(Now() + 1.0);
    const double t0 = Now();
    Open(path, t0 + 0.5);
    RunUntil(t0 + 2.5);
    ASSERT_EQ(Status(), "Replaying the capture session.qxcap");
    ASSERT_GE(live.size(), 5u);
  }
  // Which of the live profiles the graph's profile is; -1 for none.
  int Shown() const {
    for (std::size_t i = 0; i < live.size(); ++i)
      if (live[i] == Sensor().adcbuf) return static_cast<int>(i);
    return -1;
  }
  std::string Press(int control) { return "press main " + std::to_string(control); }
  int Height() const {
    int height = 0;
    GetPanelAttribute(Session().pPA, ATTR_HEIGHT, &height);
    return height;
  }

  std::vector<VideoArray> live;
};

TEST_F(ReplayStripScenario, PauseHoldsVideoAndTheStepsAndSliderWalkThroughIt) {
  CaptureAVideoAndOpenIt();
  EXPECT_TRUE(Visible(Session().pPA, MAIN_REPLAY_POSITION));
  EXPECT_EQ(Height(), 548 + 124) << "the window grows by the strip";
  EXPECT_EQ(Text(Session().pPA, MAIN_REPLAY_TIME).rfind("0.0 s / ", 0), 0u) << Text(Session().pPA, MAIN_REPLAY_TIME);
  EXPECT_TRUE(Dimmed(Session().pPA, MAIN_REPLAY_STEP)) << "steps only while paused";
  double t = Now() + 0.5;
  At(t, Press(MAIN_VIDEO));
  At(t + 1.5, Press(MAIN_REPLAY_PAUSE));
  // Held far longer than the line's time-out: VIDEO waits and does not time out.
  int held = -1, later = -2, stepped = -1, back = -1, fromStart = -1;
  AtTime(t + 2.0, [&] { held = Shown(); });
  AtTime(t + 6.0, [&] { later = Shown(); });
  At(t + 6.1, Press(MAIN_REPLAY_STEP));
  AtTime(t + 7.0, [&] { stepped = Shown(); });
  At(t + 7.1, Press(MAIN_REPLAY_STEP_BACK));
  AtTime(t + 8.0, [&] { back = Shown(); });
  At(t + 8.1, "set main " + std::to_string(MAIN_REPLAY_POSITION) + " 0");
  At(t + 8.3, Press(MAIN_REPLAY_STEP));
  AtTime(t + 9.0, [&] { fromStart = Shown(); });
  At(t + 9.5, Press(MAIN_STOP));
  RunUntil(t + 10.5);
  ASSERT_GE(held, 0) << "a recorded profile is shown";
  EXPECT_EQ(later, held) << "nothing arrives while paused";
  EXPECT_EQ(stepped, held + 1) << "a step: the next profile";
  EXPECT_EQ(back, held) << "a step back: the one before";
  EXPECT_EQ(fromStart, 0) << "the slider at 0, then a step: the first profile";
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

TEST_F(ReplayStripScenario, CloseCaptureGoesBackToTheSensor) {
  CaptureAVideoAndOpenIt();
  const auto replay = TheWindowReplay().replay();
  std::string label;
  GetCtrlAttribute(Session().pPA, MAIN_OPEN_CAPTURE, ATTR_LABEL_TEXT, &label);
  EXPECT_EQ(label, "CLOSE CAPTURE");
  const double t = Now() + 0.5;
  At(t, Press(MAIN_OPEN_CAPTURE));
  RunUntil(t + 2.5);
  EXPECT_EQ(Status().rfind("The capture is closed; the sensor answers again.", 0), 0u) << Status();
  GetCtrlAttribute(Session().pPA, MAIN_OPEN_CAPTURE, ATTR_LABEL_TEXT, &label);
  EXPECT_EQ(label, "OPEN CAPTURE");
  EXPECT_FALSE(TheWindowReplay().isOpen());
  EXPECT_TRUE(Dimmed(Session().pPA, MAIN_REPLAY_PAUSE));
  EXPECT_FALSE(Visible(Session().pPA, MAIN_REPLAY_POSITION));
  EXPECT_EQ(Height(), 548);
  // RUN measures from the sensor for as long as it runs; the capture is not asked.
  const std::size_t position = replay->position();
  At(t + 3.0, Press(MAIN_RUN));
  At(t + 8.0, Press(MAIN_STOP));
  RunUntil(t + 8.5);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  EXPECT_GT(Number(Session().pPA, MAIN_STAT_COUNT), 50);
  EXPECT_EQ(replay->position(), position);
}

// TRY V-THD: the tried line over the video graph, across the tried window,
// and the summary over every profile of the capture.
TEST_F(ReplayStripScenario, TheTriedThresholdIsDrawnAndSummarised) {
  CaptureAVideoAndOpenIt();
  const int n = static_cast<int>(live.size());
  const std::string all = std::to_string(n) + " profiles; ";
  struct Case {
    const char* name;
    int mode, percent, begin, end;
    std::string summary;  // what the summary's second line starts with
  };
  const std::vector<Case> cases = {
      {"the sensor's own", 0, 40, 1, 4096, all + "the number of edges changes in 0, "},
      {"a line under every profile", 0, 1, 1, 4096, all + "the number of edges changes in " + std::to_string(n) + ","},
      {"a window without the shadow", 0, 40, 1, 16, all + "the number of edges changes in " + std::to_string(n) + ","},
      // 1 % of the light: nothing lies under it, not even the shadow.
      {"AUTO 1 % of the light", 1, 1, 1, 4096, all + "the number of edges changes in " + std::to_string(n) + ","},
  };
  double t = Now() + 0.5;
  At(t, Press(MAIN_VIDEO));
  At(t + 1.0, Press(MAIN_REPLAY_PAUSE));
  At(t + 1.5, Press(MAIN_TRY_TOGGLE));
  std::vector<std::string> summaries(cases.size());
  std::vector<qx::ui::GraphInfo> graphs(cases.size());
  t += 2.0;
  for (std::size_t i = 0; i < cases.size(); ++i, t += 1.0) {
    const Case& c = cases[i];
    for (auto [control, value] : {std::pair{MAIN_TRY_MODE, c.mode}, std::pair{MAIN_TRY_THRESHOLD, c.percent},
                                  std::pair{MAIN_TRY_BEGIN, c.begin}, std::pair{MAIN_TRY_END, c.end}})
      At(t, "set main " + std::to_string(control) + " " + std::to_string(value));
    AtTime(t + 0.5, [&, i] {
      summaries[i] = Text(Session().pPA, MAIN_RETUNE_SUMMARY);
      graphs[i] = qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_VIDEO);
    });
  }
  At(t, Press(MAIN_STOP));
  RunUntil(t + 1.0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string& s = summaries[i];
    const auto second = s.find('\n');
    ASSERT_NE(second, std::string::npos) << s;
    EXPECT_EQ(s.substr(second + 1, c.summary.size()), c.summary) << s;
    EXPECT_NE(s.find("at the profile's resolution of 16 pixels, not the sensor's"), std::string::npos) << s;
    // The profile, the sensor's line and the tried one, blue, only inside the window.
    const auto& plots = graphs[i].plots;
    const auto tried = std::find_if(plots.begin(), plots.end(), [](const auto& p) { return p.color == 0x0000FF; });
    ASSERT_NE(tried, plots.end());
    ASSERT_FALSE(tried->x.empty());
    EXPECT_GE(tried->x.front(), c.begin);
    EXPECT_LE(tried->x.back(), c.end);
    if (c.mode == 0) {
      EXPECT_EQ(tried->y.front(), Sensor().ADCMAX * c.percent / 100);
      continue;
    }
    // AUTO follows one of the capture's profiles.
    const bool follows = std::any_of(live.begin(), live.end(), [&](const VideoArray& p) {
      for (std::size_t j = 0; j < tried->x.size(); ++j)
        if (tried->y[j] != p[static_cast<std::size_t>(tried->x[j]) / 16] * c.percent / 100) return false;
      return true;
    });
    EXPECT_TRUE(follows);
  }
  // Off again: the tried line goes, the summary empties.
  At(t + 1.5, Press(MAIN_TRY_TOGGLE));
  RunUntil(t + 2.0);
  EXPECT_EQ(Text(Session().pPA, MAIN_RETUNE_SUMMARY), "");
  EXPECT_FALSE(TheTriedThreshold().shown());
}

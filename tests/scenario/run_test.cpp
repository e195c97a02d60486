// RUN mode, STOP, RESET and the roll graph against the virtual sensor.
#include <array>

#include "acquisition/acquisition.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "display/run.h"
#include "display/statistics_strip.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/scenario/scenario.h"

namespace {

// dimmed starts at 1, so a failed read counts as still dimmed. RUN, VIDEO and GET must all be
// enabled again.
void ExpectButtonsBack(const Scenario& s) {
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_GET}) {
    int dimmed = 1;
    GetCtrlAttribute(Session().pPA, control, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0) << control;
  }
  (void)s;
}

// RUN is started at 1.0 s and stopped at 4.0 s. While it runs, RUN and GET are dimmed, the roll
// graph and zoom are shown, and the video graph is hidden.
TEST_F(Scenario, RunShowsEveryFrameUntilStop) {
  Boot();
  At(1.0, "press main 4");
  AtTime(2.0, [this] {
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_RUN));
    EXPECT_TRUE(Dimmed(Session().pPA, MAIN_GET));
    EXPECT_TRUE(Visible(Session().pPA, MAIN_GRAPH_ROLL));
    EXPECT_TRUE(Visible(Session().pPA, MAIN_ZOOM));
    EXPECT_FALSE(Visible(Session().pPA, MAIN_GRAPH_VIDEO));
  });
  At(4.0, "press main 3");
  RunUntil(5.0);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  EXPECT_EQ(Session().stop_flag, 1);
  ExpectButtonsBack(*this);
  // Two 36-byte frames per sample at 19200 baud: about 3.75 ms each way.
  auto requests = Frames(8);
  // Three seconds of RUN must give more than 60 requests, with no gap of 50 ms or more between
  // them.
  EXPECT_GT(requests.size(), 60u);
  for (std::size_t i = 1; i < requests.size(); ++i)
    ASSERT_LT(requests[i].time - requests[i - 1].time, 0.05) << i;
  // Every request after the first carries the current PARA0.
  CopyVarsToPP(0);
  for (std::size_t w = 0; w < 15; ++w) EXPECT_EQ(requests.back().payload[w], Sensor().pp[w]) << w;
  // The displays show the last frame; the roll graph its history.
  EXPECT_EQ(Number(Session().pPA, MAIN_MVALUE), Sensor().Mvalue);
  // The newest sample sits at index 597 of the 600-entry window.
  EXPECT_EQ(Displays().arrayNORM[597], Sensor().Mvalue);
  auto roll = qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_ROLL);
  ASSERT_FALSE(roll.plots.empty());
  EXPECT_EQ(roll.traceColors, (std::vector<int>{0x008000, 0x008000, 0, 0xFF0000, 0xFF0000, 0xFF0000}));
}

// With no sensor, stop_flag must still be 0 at 2.5 s and be -1 (timeout) by 2.6 s.
TEST_F(Scenario, RunWithoutSensorTimesOut) {
  withSensor = false;
  Boot();
  At(1.0, "press main 4");
  // The commit comes at 1.05; the first request times out 1.5 s later.
  AtTime(2.5, [] { EXPECT_EQ(Session().stop_flag, 0); });
  AtTime(2.6, [] { EXPECT_EQ(Session().stop_flag, -1); });
  RunUntil(3.0);
  EXPECT_EQ(Session().stop_flag, -1);
  EXPECT_EQ(Status(), "Timeout RS232 Line!");
  ExpectButtonsBack(*this);
}

TEST_F(Scenario, RunEndsWhenFramesStop) {
  Boot();
  At(1.0, "press main 4");
  // From 2.0 s the sensor stops answering. The last request goes out before 2.05 s, and the run
  // ends with -1 between 3.45 s and 3.6 s.
  AtTime(2.0, [this] { sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer)); });
  // The loop notices 1.5 s after the last request.
  AtTime(3.45, [] { EXPECT_EQ(Session().stop_flag, 0); });
  AtTime(3.6, [] { EXPECT_EQ(Session().stop_flag, -1); });
  RunUntil(5.0);
  EXPECT_EQ(Status(), "Timeout RS232 Line!");
  EXPECT_LT(Frames(8).back().time, 2.05);
}

// One RESET during RUN sends exactly one command-11 frame, and more than 20 RUN requests must
// follow it before STOP.
TEST_F(Scenario, ResetDuringRunKeepsItRunning) {
  Boot();
  At(1.0, "set para1 \"ANALOG-OUT ring\" 1");  // shows RESET
  At(1.2, "press main 4");
  At(2.0, "press main 23");
  AtTime(4.0, [] { EXPECT_EQ(Session().stop_flag, 0); });
  At(4.5, "press main 3");
  RunUntil(5.0);
  ASSERT_EQ(Frames(11).size(), 1u);
  double reset = Frames(11)[0].time;
  std::size_t after = 0;
  for (const auto& f : Frames(8)) after += f.time > reset;
  EXPECT_GT(after, 20u);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

// A RESET that meets the no-answer fault ends RUN as a regular stop, with stop_flag 1 rather than
// the -1 of a line timeout.
TEST_F(Scenario, ResetWithSilentSensorStopsRun) {
  Boot();
  At(1.0, "set para1 \"ANALOG-OUT ring\" 1");
  At(1.2, "press main 4");
  AtTime(2.0, [this] { sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer, 11)); });
  At(2.0, "press main 23");
  RunUntil(6.0);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

TEST_F(Scenario, StopKeyPressEndsRun) {
  Boot();
  At(1.0, "press main 4");
  // A key event on the STOP control ends RUN just as a press does.
  At(2.0, "key main 3");
  RunUntil(3.0);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
}

TEST_F(Scenario, RollHistoryContinuesAcrossRuns) {
  Boot();
  At(1.0, "press main 4");
  At(1.3, "press main 3");
  RunUntil(2.0);
  // A short first RUN leaves zeros in the older part of the window.
  EXPECT_EQ(Displays().arrayNORM[0], 0);
  std::array<double, 600> first = Displays().arrayNORM;
  At(3.0, "press main 4");
  At(3.2, "press main 3");
  RunUntil(4.0);
  // The newest sample of the first RUN moved towards the old end.
  bool found = false;
  // Searches the new window for the first run's last six entries (594..599). It tries only offsets
  // that are multiples of 6, i.e. 0, 6, ..., 588.
  for (std::size_t k = 0; k + 6 <= 594 && !found; k += 6)
    found = std::equal(first.begin() + 594, first.end(), Displays().arrayNORM.begin() + static_cast<long>(k));
  EXPECT_TRUE(found);
}

TEST_F(Scenario, AnalogModeTwoDrawsTheMinimumAtOneWhenAtTheEnd) {
  withSensor = false;
  Boot();
  Sensor().parameter.Analog_Out_Mode = 2;
  // An anaMin at the last virtual pixel is drawn as 1 at index 598, while 300 is drawn as itself.
  Sensor().anaMin = static_cast<std::uint16_t>(Sensor().ccdvirtpixel - 1);
  Sensor().Mvalue = 700;
  PlotRAWGraph();
  EXPECT_EQ(Displays().arrayNORM[598], 1);
  EXPECT_EQ(Displays().arrayNORM[599], 700);
  Sensor().anaMin = 300;
  PlotRAWGraph();
  EXPECT_EQ(Displays().arrayNORM[598], 300);
}

TEST_F(Scenario, DisplaysColourByTheToleranceBand) {
  withSensor = false;
  Boot();
  // With teach value 512 and tolerance 100, the band is inclusive: 412 and 612 are green, while
  // 411 and 613 are red. umValue 750 shows as a length of 0.75.
  Sensor().parameter.Teach_Value = 512;
  Sensor().parameter.Upper_Tolerance = Sensor().parameter.Lower_Tolerance = 100;
  Sensor().parameter.Hardware_Mode = 0;
  for (auto [value, colour] : {std::pair{612, 0x008000}, std::pair{613, 0xFF0000}, std::pair{412, 0x008000},
                               std::pair{411, 0xFF0000}}) {
    Sensor().Mvalue = static_cast<std::uint16_t>(value);
    Sensor().umValue = 750;
    PlotVIDEOBarGraph();
    EXPECT_EQ(Attribute(Session().pPA, MAIN_MVALUE, ATTR_TEXT_BGCOLOR), colour) << value;
    EXPECT_EQ(Attribute(Session().pPA, MAIN_LENGTH, ATTR_TEXT_BGCOLOR), colour) << value;
  }
  EXPECT_DOUBLE_EQ(Number(Session().pPA, MAIN_LENGTH), 0.75);
}

TEST_F(Scenario, BarGraphShowsShadowMarkerAndWindows) {
  withSensor = false;
  Boot();
  struct Case {
    std::uint16_t edges, ledge, redge, mvstart, mvend, evalMode;
    std::vector<double> shadow;  // empty: none
    std::size_t windows;
  };
  // Red rects give the shadow's x range and green rects are counted as windows. With one edge, the
  // shadow runs from Ledge to 1024 when mvstart < mvend, and from 1 to Ledge otherwise.
  const Case cases[] = {
      {0, 100, 200, 0, 0, 1, {}, 1},
      {1, 300, 0, 10, 200, 1, {300, 1024}, 1},
      {1, 300, 0, 200, 10, 1, {1, 300}, 1},
      {2, 300, 700, 0, 0, 1, {300, 700}, 1},
      {2, 300, 700, 0, 0, 2, {300, 700}, 2},
      {0, 300, 700, 0, 0, 2, {}, 0},
  };
  for (const Case& c : cases) {
    Sensor().edcnt = c.edges;
    Sensor().Ledge = c.ledge;
    Sensor().Redge = c.redge;
    Sensor().mvstart = c.mvstart;
    Sensor().mvend = c.mvend;
    Sensor().parameter.Eval_Mode = c.evalMode;
    PlotVIDEOBarGraph();
    auto bar = qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR);
    std::vector<double> shadow;
    std::size_t windows = 0;
    for (const auto& p : bar.plots) {
      if (p.kind != "rect") continue;
      if (p.color == 0xFF0000) shadow = p.x;
      if (p.color == 0x00FF00) ++windows;
    }
    EXPECT_EQ(shadow, c.shadow) << c.edges << "/" << c.mvstart;
    EXPECT_EQ(windows, c.windows) << c.edges << "/" << c.evalMode;
  }
  // Eval-Mode 2 with the left edge at 0 puts the marker at 1.
  Sensor().Ledge = 0;
  PlotVIDEOBarGraph();
  EXPECT_EQ(qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR).cursors[0][0], 1);
}

}  // namespace

namespace {

// Keeps what the acquisition hands out.
struct KeptFrames : MeasurementSink {
  void OnMeasurement(const Measurement& m) override { frames.push_back(m); }
  void OnProfile(const ProfileCycle& c) override { profiles.push_back(c); }
  void OnAcquisitionStarted(MeasurementSource s) override { started.push_back(s); }
  void OnAcquisitionEnded(MeasurementSource s) override { ended.push_back(s); }
  std::vector<Measurement> frames;
  std::vector<ProfileCycle> profiles;
  std::vector<MeasurementSource> started, ended;
};

TEST_F(Scenario, RunHandsEveryMeasuredFrameToTheSinks) {
  KeptFrames kept;
  // The sink is added before Boot and removed before the checks, so it sees the whole RUN but
  // nothing after it.
  StationAcquisition().AddSink(kept);
  Boot();
  At(1.0, "press main 4");
  At(3.0, "press main 3");
  RunUntil(4.0);
  StationAcquisition().RemoveSink(kept);
  ASSERT_GT(kept.frames.size(), 30u);
  // Exactly the frames the statistics counted, the last one as displayed.
  EXPECT_EQ(kept.frames.size(), Displays().runStatistics.count);
  EXPECT_EQ(kept.frames.back().values.Mvalue, Sensor().Mvalue);
  EXPECT_EQ(kept.frames.back().values.umValue, Sensor().umValue);
  for (std::size_t i = 1; i < kept.frames.size(); ++i) {
    EXPECT_GT(kept.frames[i].time, kept.frames[i - 1].time) << i;
    EXPECT_EQ(kept.frames[i].source, MeasurementSource::Run);
    EXPECT_TRUE(kept.frames[i].ok.has_value());
  }
  // RUN must be announced as started and as ended exactly once each.
  EXPECT_EQ(kept.started, std::vector<MeasurementSource>{MeasurementSource::Run});
  EXPECT_EQ(kept.ended, std::vector<MeasurementSource>{MeasurementSource::Run});
}

// An operation pressed while a RUN request waits for its reply (half of it
// already in) runs once that reply is in: the reply still reaches the sinks
// as a measured value, the operation gets its own exchange, RUN goes on.
struct PressDuringRun {
  const char* name;
  int panelIndex;  // 0 main, 1 parameter set II
  int control;
  int command;     // what the operation sends
  std::size_t framesPerPress;
};

class OperationDuringRun : public Scenario, public ::testing::WithParamInterface<PressDuringRun> {};

// In each of three windows (1.5, 2.0 and 2.5 s), the test polls every millisecond for 300 ms. It
// commits the control once RUN is active, no reception is flagged, and reply bytes are already
// waiting in the input queue.
TEST_P(OperationDuringRun, LosesNoMeasuredFrame) {
  const PressDuringRun& op = GetParam();
  KeptFrames kept;
  StationAcquisition().AddSink(kept);
  Boot();
  At(1.0, "set para1 \"ANALOG-OUT ring\" 1");  // shows RESET
  At(1.1, "press main 13");                      // parameter set II (TEACH)
  At(1.2, "press main 4");
  std::array<bool, 3> pressed{};
  for (std::size_t w = 0; w < pressed.size(); ++w)
    for (int ms = 0; ms < 300; ++ms)
      AtTime(1.5 + 0.5 * static_cast<double>(w) + ms / 1000.0, [&, w] {
        if (pressed[w] || Session().stop_flag != 0 || Session().rx_flag != 0 ||
            GetInQLen(Sensor().rs232port) == 0)
          return;
        pressed[w] = true;
        qx::ui::commit(op.panelIndex == 0 ? Session().pPA : Session().pPara2, op.control);
      });
  At(3.5, "press main 3");
  RunUntil(4.0);
  StationAcquisition().RemoveSink(kept);
  ASSERT_EQ(pressed, (std::array<bool, 3>{true, true, true})) << op.name;
  // Each press must add its own frames; SEND, for example, gives 3 * 2 = 6 command-1 frames.
  EXPECT_EQ(Frames(op.command).size(), 3 * op.framesPerPress) << op.name;
  // Every RUN request was answered and delivered, except perhaps the one
  // STOP cut short.
  const std::size_t requests = Frames(8).size();
  // The sink may lack at most one frame against the requests, the one STOP cut short, and may
  // never have more.
  EXPECT_GE(kept.frames.size() + 1, requests) << op.name;
  EXPECT_LE(kept.frames.size(), requests) << op.name;
  std::size_t late = 0;
  // More than 10 requests after 2.9 s show that RUN kept going after the last press.
  for (const auto& f : Frames(8)) late += f.time > 2.9;
  EXPECT_GT(late, 10u) << op.name << ": RUN went on";
}

INSTANTIATE_TEST_SUITE_P(Buttons, OperationDuringRun,
                         ::testing::Values(PressDuringRun{"SEND", 0, MAIN_SEND, 1, 2},
                                           PressDuringRun{"TEACH", 1, PARA2_TEACH, 6, 1},
                                           PressDuringRun{"RESET", 0, MAIN_RESET, 11, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts VIDEO at 1.0 s and stops it at 3.0 s. At least two profiles must arrive, with at least
// one measured frame per profile, and the last profile must equal the drawn ADC buffer.
TEST_F(Scenario, VideoHandsEachCompleteProfileToTheSinksBeforeRawCutsIt) {
  KeptFrames kept;
  StationAcquisition().AddSink(kept);
  Boot();
  At(1.0, "press main 5");
  At(3.0, "press main 3");
  RunUntil(5.0);
  StationAcquisition().RemoveSink(kept);
  ASSERT_GE(kept.profiles.size(), 2u);
  // One measured-value frame per cycle, each profile as the graph drew it.
  EXPECT_GE(kept.frames.size(), kept.profiles.size());
  EXPECT_EQ(kept.frames.front().source, MeasurementSource::Video);
  EXPECT_EQ(kept.profiles.back().profile, Sensor().adcbuf);
  EXPECT_EQ(kept.started, std::vector<MeasurementSource>{MeasurementSource::Video});
}

}  // namespace

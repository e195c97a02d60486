// Recordings from START to their end: polling at the interval, the sensor's
// triggered frames, the sample limit, STOP, and START while one runs.
#include <cctype>

#include "com232/frames.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "recorder/recorder.h"
#include "shell/session_state.h"
#include "tests/recorder/recorder_fixture.h"

namespace {


// Five tab-separated whole numbers.
bool IsDataLine(const std::string& line) {
  int fields = 1;
  for (char c : line) {
    if (c == '\t') ++fields;
    else if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-')) return false;
  }
  return fields == 5;
}

TEST_F(Recorder, OneSecondIntervalTenSamples) {
  Boot();
  Set(1.0, "rec", REC_SAMPLES, "10");
  Start(1.2);  // commit at 1.25
  const double start = 1.25;
  AtTime(1.5, [this] {
    EXPECT_EQ(Session().stop_flag, 0);
    ExpectLoopButtons(true);
    EXPECT_EQ(StateBackground(), 0x008000);
    EXPECT_EQ(Attribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_COLOR), 0xFFFFFF);
    EXPECT_EQ(Attribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_BOLD), 1);
  });
  // Nothing before the first interval has passed; then one line a second,
  // each in the file as soon as it is counted.
  AtTime(start + 0.9, [this] {
    EXPECT_EQ(LinesOf(RecordPath()).size(), kHeaderLines);
    EXPECT_EQ(Counter(), 0);
  });
  for (double t : {start + 1.1, start + 4.5, start + 7.5, start + 9.9})
    AtTime(t, [this, t, start] {
      EXPECT_EQ(Counter(), static_cast<int>(t - start)) << t;
      EXPECT_EQ(LinesOf(RecordPath()).size(), kHeaderLines + Counter()) << t;
      EXPECT_EQ(Status(), "Data-Recorder active!   Sample: " + std::to_string(Counter()));
    });
  RunUntil(start + 10.2);

  auto polls = Frames(18);
  ASSERT_EQ(polls.size(), 10u);
  // A request takes about 19 ms on the line at 19200 baud.
  EXPECT_NEAR(polls[0].time - start, 1.0 + 0.019, 0.005);
  for (std::size_t i = 1; i < polls.size(); ++i) EXPECT_NEAR(polls[i].time - polls[i - 1].time, 1.0, 0.003) << i;
  CopyVarsToPP(0);
  for (const auto& poll : polls) {
    EXPECT_EQ(poll.argument, 0);
    for (std::size_t w = 0; w < 15; ++w) EXPECT_EQ(poll.payload[w], Sensor().pp[w]) << w;
  }

  EXPECT_EQ(Session().stop_flag, 2);
  EXPECT_EQ(StateText(), "DATA-RECORDER COMPLETED!");
  EXPECT_EQ(StateBackground(), 0xE0E0E0);
  EXPECT_EQ(Attribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_COLOR), 0x0000FF);
  EXPECT_EQ(Attribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_BOLD), 0);
  EXPECT_EQ(Status(), "Data-Recorder completed successfully!");
  EXPECT_EQ(Counter(), 10);
  EXPECT_EQ(Number(Session().pRec, REC_SECONDS), 10);
  ExpectLoopButtons(false);

  auto lines = LinesOf(RecordPath());
  ASSERT_EQ(lines.size(), kHeaderLines + 10);
  EXPECT_EQ(lines[0], "Date:\t" + Text(Session().pRec, REC_DATE));
  EXPECT_EQ(lines[1], "Time:\t" + Text(Session().pRec, REC_TIME));
  EXPECT_EQ(lines[2], "Time-Increment[s]:\t1");
  EXPECT_EQ(lines[3], "Number of Samples:\t10");
  EXPECT_EQ(lines[6], "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]");
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) EXPECT_TRUE(IsDataLine(lines[i])) << lines[i];
  // The last line holds the last frame, also shown on the main panel.
  EXPECT_EQ(lines.back(), std::to_string(Sensor().Mvalue) + "\t" + std::to_string(Sensor().Ledge) + "\t" +
                              std::to_string(Sensor().Redge) + "\t" + std::to_string(Sensor().edcnt) + "\t" +
                              std::to_string(static_cast<std::int32_t>(Sensor().umValue)));
  EXPECT_EQ(Number(Session().pPA, MAIN_MVALUE), Sensor().Mvalue);
}

TEST_F(Recorder, TriggeredModeRecordsTheSensorsOwnFrames) {
  Boot();
  TriggeredMode(1.0);
  Set(1.5, "rec", REC_SAMPLES, "3");
  Start(2.0);
  for (double t : {3.0, 3.5, 4.0, 4.5, 5.0}) sensor().triggerIn0(t);
  AtTime(2.5, [this] {
    EXPECT_EQ(StateText(), "WAITING FOR EXT.-TRIGGER ...");
    EXPECT_TRUE(Dimmed(Session().pRec, REC_INTERVAL));
  });
  RunUntil(5.5);
  EXPECT_EQ(Session().stop_flag, 2);
  EXPECT_EQ(StateText(), "DATA-RECORDER COMPLETED!");
  EXPECT_TRUE(Frames(18).empty()) << "nothing is asked for in this mode";
  auto lines = LinesOf(RecordPath());
  ASSERT_EQ(lines.size(), kHeaderLines + 3) << "the samples field still ends the recording";
  EXPECT_EQ(lines[2], "Time-Increment[s]:\t0");
  EXPECT_EQ(lines[3], "Number of Samples:\t32000");
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) EXPECT_TRUE(IsDataLine(lines[i])) << lines[i];
}

TEST_F(Recorder, StopWhileWaitingForTriggers) {
  Boot();
  TriggeredMode(1.0);
  Start(2.0);
  Press(4.0, "rec", REC_STOP);
  RunUntil(4.5);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(StateText(), "DATA-RECORDER STOPPED!");
  EXPECT_EQ(StateBackground(), 0xFF0000);
  EXPECT_EQ(Status(), "Data-Recorder stopped!");
  EXPECT_EQ(LinesOf(RecordPath()).size(), kHeaderLines);
  // STOP quiets the sensor with a dummy frame.
  ASSERT_FALSE(Frames(0).empty());
  EXPECT_NEAR(Frames(0).back().time, 4.0, 0.03);
  ExpectLoopButtons(false);
}

// STOP's dummy frame flushes a reply that is half in: the recording ends as
// stopped at once instead of waiting for the rest and timing out.
TEST_F(Recorder, StopWhileAReplyIsOnItsWay) {
  Boot();
  Start(1.2);  // commit at 1.25, first poll at 2.25
  // The request is on the line for 18.75 ms, the reply starts 1 ms later
  // and takes another 18.75 ms.
  Press(2.279, "rec", REC_STOP);
  AtTime(2.3, [] { EXPECT_EQ(Session().stop_flag, 1); });
  RunUntil(4.5);
  ASSERT_EQ(Frames(18).size(), 1u);
  EXPECT_NEAR(Frames(18)[0].time, 2.25 + 0.01875, 0.002);
  EXPECT_EQ(StateText(), "DATA-RECORDER STOPPED!");
  EXPECT_EQ(Status(), "Data-Recorder stopped!");
  EXPECT_EQ(Counter(), 0);
}

TEST_F(Recorder, SampleLimitZeroWritesOnlyTheHeader) {
  Boot();
  Set(1.0, "rec", REC_SAMPLES, "0");
  Start(1.2);
  AtTime(1.3, [this] { EXPECT_EQ(Session().stop_flag, 2); });
  RunUntil(3.0);
  EXPECT_EQ(StateText(), "DATA-RECORDER COMPLETED!");
  EXPECT_TRUE(Frames(18).empty());
  EXPECT_EQ(LinesOf(RecordPath()).size(), kHeaderLines);
  EXPECT_EQ(Counter(), 0);
}

// Changing the RS-232 mode ring during a recording must neither let a second
// recording start inside it nor take its STOP away.
TEST_F(Recorder, ModeRingDuringRecordingKeepsStartDimmedAndStopUsable) {
  const struct {
    const char* mode;
    int control;             // pressed while recording, or 0
    const char* endState;
    bool startDimmedAfter;   // the ring's own rule once the recording is over
  } cases[] = {
      {"1", REC_START, "DATA-RECORDER COMPLETED!", false},
      {"2", REC_STOP, "DATA-RECORDER STOPPED!", true},
      {"3", 0, "DATA-RECORDER COMPLETED!", true},
  };
  Boot();
  double t = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Set(t, "rec", REC_MODE, "0");
    Set(t, "rec", REC_SAMPLES, "5");
    At(t, "answer yes");  // overwrite the previous record file
    Start(t + 0.1);
    Set(t + 1.5, "rec", REC_MODE, c.mode);
    AtTime(t + 1.6, [this] {
      EXPECT_TRUE(Dimmed(Session().pRec, REC_START));
      EXPECT_FALSE(Dimmed(Session().pRec, REC_STOP));
      // However a START commit arrives, it does not nest a recording: it
      // does not even ask about the file.
      const std::size_t popups = qx::ui::popupLog().size();
      CC_CBTNStartRecord(Session().pRec, REC_START, EVENT_COMMIT, nullptr, 0, 0);
      EXPECT_EQ(qx::ui::popupLog().size(), popups);
      EXPECT_EQ(Session().stop_flag, 0);
    });
    if (c.control) Press(t + 2.5, "rec", c.control);
    RunUntil(t + 6.0);
    EXPECT_EQ(StateText(), c.endState);
    EXPECT_EQ(Dimmed(Session().pRec, REC_START), c.startDimmedAfter);
    auto lines = LinesOf(RecordPath());
    std::size_t headers = 0;
    for (const auto& line : lines) headers += line.rfind("Date:", 0) == 0;
    EXPECT_EQ(headers, 1u);
    t += 6.0;
  }
}

}  // namespace

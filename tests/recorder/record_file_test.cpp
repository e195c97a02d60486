// The record file: the sensor's calibration in the header, the two overwrite
// questions, and the lines kept when the sensor stops answering.
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "recorder/record_file.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "sim/core/params.h"
#include "tests/recorder/recorder_fixture.h"

namespace {

// The slope and offset words read from the sensor (GET) go into the header
// as µm and µm per pixel; µ is the single byte 0xB5.
TEST_F(Recorder, HeaderCarriesTheSensorsCalibration) {
  const struct {
    std::uint32_t slope, offset;
    const char* offsetLine;
    const char* slopeLine;
  } cases[] = {
      {34052, 32712, "Offset-Value [\xB5m]:\t-55", "Slope-Value [\xB5m/pixel]:\t33.25390625"},
      {1024, 32767, "Offset-Value [\xB5m]:\t0", "Slope-Value [\xB5m/pixel]:\t1"},
      // An offset below -32767 µm is kept as a wrapped 32-bit word.
      {6400, 0xFFFFE3BF, "Offset-Value [\xB5m]:\t-40000", "Slope-Value [\xB5m/pixel]:\t6.25"},
  };
  Boot();
  Set(1.0, "rec", REC_SAMPLES, "0");  // the header alone
  double t = 1.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offsetLine);
    AtTime(t, [this, c] {
      qxsim::setCalibration(sensor().memory().para(qxsim::Store::Ram, 1), c.slope, c.offset);
    });
    Press(t, "main", MAIN_GET);
    At(t + 0.5, "answer yes");  // the file of the previous case
    Start(t + 0.5);
    RunUntil(t + 1.0);
    auto lines = LinesOf(RecordPath());
    ASSERT_EQ(lines.size(), kHeaderLines);
    EXPECT_EQ(lines[4], c.offsetLine);
    EXPECT_EQ(lines[5], c.slopeLine);
    t += 1.0;
  }
}

TEST_F(Recorder, FileButtonAsksBeforeDeletingAnExistingFile) {
  Boot();
  const std::string chosen = (dir() / "OLD.DAT").string();
  WriteBytes(chosen, "earlier recording\r\n");
  const std::string startPath = Session().rec_fname;
  EXPECT_EQ(Text(Session().pRec, REC_PATH), startPath);

  const struct {
    const char* answer;
    bool deleted;
  } cases[] = {{"no", false}, {"yes", true}};
  double t = 1.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    At(t, "answer file " + chosen);
    At(t, std::string("answer ") + c.answer);
    Press(t, "rec", REC_FILEBTN);
    RunUntil(t + 0.5);
    const auto& last = qx::ui::popupLog().back();
    EXPECT_EQ(last.title, "ATTENTION!");
    EXPECT_EQ(last.text, "Output-File already exist! - Overwrite ?");
    // Deleted at once on yes, with no recording started; on no the record
    // file stays the one the path box shows.
    EXPECT_EQ(GetFileInfo(chosen.c_str(), nullptr), c.deleted ? 0 : 1);
    EXPECT_EQ(Session().rec_fname, c.deleted ? chosen : startPath);
    EXPECT_EQ(Text(Session().pRec, REC_PATH), Session().rec_fname);
    t += 1.0;
  }
  EXPECT_TRUE(Frames(18).empty());
}

TEST_F(Recorder, StartAsksBeforeReplacingAnExistingFile) {
  Boot();
  Set(1.0, "rec", REC_SAMPLES, "1");
  WriteBytes(RecordPath(), "earlier recording\r\n");
  const struct {
    const char* answer;
    bool recorded;
  } cases[] = {{"no", false}, {"yes", true}};
  double t = 1.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    At(t, std::string("answer ") + c.answer);
    Start(t);
    RunUntil(t + 1.5);
    const auto& last = qx::ui::popupLog().back();
    EXPECT_EQ(last.title, "ATTENTION !");
    EXPECT_EQ(last.text, "File already exist - overwrite ?");
    auto lines = LinesOf(RecordPath());
    if (c.recorded) {
      ASSERT_EQ(lines.size(), kHeaderLines + 1);
      EXPECT_EQ(lines[0].rfind("Date:\t", 0), 0u) << "a new file, not appended to the old one";
      EXPECT_EQ(StateText(), "DATA-RECORDER COMPLETED!");
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"earlier recording"});
      EXPECT_EQ(StateText(), "DATA-RECORDER READY");
      EXPECT_TRUE(Frames(18).empty());
      EXPECT_FALSE(Dimmed(Session().pRec, REC_START));
    }
    t += 1.5;
  }
}

// Appending a new recording to an old file the operator meant to replace
// would mix the two: the recording does not start, and says why.
TEST_F(Recorder, StartRefusesAFileThatCannotBeReplaced) {
  Boot();
  const std::string undeletable = "/proc/version";
  At(1.0, "answer file " + undeletable);
  At(1.0, "answer yes");
  Press(1.0, "rec", REC_FILEBTN);
  At(1.5, "answer yes");
  Start(1.5);
  RunUntil(2.5);
  EXPECT_EQ(Session().rec_fname, undeletable);
  EXPECT_EQ(qx::ui::popupLog().back().text, "File already exist - overwrite ?");
  EXPECT_EQ(Status(), "Data-Recorder error - cannot overwrite record file!");
  EXPECT_EQ(StateText(), "DATA-RECORDER READY");
  EXPECT_TRUE(Frames(18).empty());
  EXPECT_FALSE(Dimmed(Session().pRec, REC_START));
}

TEST_F(Recorder, TimeoutKeepsTheLinesWritten) {
  Boot();
  Set(1.0, "rec", REC_SAMPLES, "10");
  Start(1.2);  // polls at about 2.25, 3.25, 4.25, 5.25
  AtTime(4.5, [this] { sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer)); });
  // The unanswered poll times out 1.5 s after it was sent.
  AtTime(6.7, [this] {
    EXPECT_EQ(Session().stop_flag, 0);
    EXPECT_EQ(Status(), "Data-Recorder active!   Sample: 3");
  });
  AtTime(6.8, [] { EXPECT_EQ(Session().stop_flag, 3); });
  RunUntil(7.5);
  EXPECT_EQ(StateText(), "DATA-REC. ERROR - TIMEOUT!");
  EXPECT_EQ(StateBackground(), 0xFF0000);
  EXPECT_EQ(Status(), "Data-Recorder error - rs232 timeout!");
  EXPECT_EQ(Counter(), 3);
  EXPECT_EQ(LinesOf(RecordPath()).size(), kHeaderLines + 3);
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_FALSE(Dimmed(Session().pRec, REC_START));
}

}  // namespace

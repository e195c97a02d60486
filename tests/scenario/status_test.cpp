// The status fields: what Report, Note and Show do with an outcome's text.
#include <string>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "tests/scenario/scenario.h"

namespace {

// One row per status verb: the function, the outcome it is given, and which of the three places
// should hold the outcome's text afterwards.
struct Writing {
  const char* name;
  void (*write)(Outcome, std::string_view);
  Outcome outcome;
  bool kept;        // szStatus holds the text afterwards
  bool mainShown;   // the main field shows it
  bool connShown;   // the connection panel's field shows it
};

// The Scenario fixture, parameterised with one Writing row per instance.
class StatusWriting : public Scenario, public ::testing::WithParamInterface<Writing> {};

TEST_P(StatusWriting, KeepsAndShowsWhereTheOutcomeBelongs) {
  const Writing& w = GetParam();
  withSensor = false;
  Boot();
  // All three places are seeded with "earlier", so any place the verb leaves alone still reads
  // "earlier".
  Session().szStatus = "earlier";
  SetCtrlVal(Session().pPA, MAIN_STATUS, "earlier");
  SetCtrlVal(Session().pConn, CONN_STATUS, "earlier");
  w.write(w.outcome, "COM3 (/dev/ttyS2)");
  // The expected text comes from TextOf with the same detail, so the test checks where the text
  // goes, not its wording.
  const std::string text = TextOf(w.outcome, "COM3 (/dev/ttyS2)");
  EXPECT_EQ(Session().szStatus, w.kept ? text : "earlier") << w.name;
  EXPECT_EQ(Status(), w.mainShown ? text : "earlier") << w.name;
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), w.connShown ? text : "earlier") << w.name;
}

// The name lambda turns each row's name into the instance suffix, such as ReportMain.
INSTANTIATE_TEST_SUITE_P(
    Verbs, StatusWriting,
    ::testing::Values(Writing{"ReportMain", Report, Outcome::ReplyTimeout, true, true, false},
                      Writing{"ReportBoth", Report, Outcome::ConnectionLost, true, true, true},
                      Writing{"NoteOnly", Note, Outcome::ConnectionLost, true, false, false},
                      Writing{"ShowMain", Show, Outcome::LineTimeout, false, true, false},
                      Writing{"ShowBoth", Show, Outcome::InitPort, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test with no fixture: TextOf is pure, and Note only touches szStatus.
TEST(StatusTexts, DetailsFillTheirPlaceAndTheKeptTextIsCut) {
  struct Case {
    Outcome outcome;
    const char* detail;
    const char* text;
  };
  for (const Case& c : {Case{Outcome::ConnectionLost, "COM1 (/dev/ttyUSB0)", "Connection lost on COM1 (/dev/ttyUSB0)"},
                        Case{Outcome::XFlashPageWritten, "12", "X-FLASH-write OK: PAGE12 ..."},
                        Case{Outcome::XFlashFailed, "3 of 40 frames", "X-FLASH write failed: 3 of 40 frames unanswered!"},
                        Case{Outcome::StationReadTimeout, "set II", "Timeout-RS-232... (set II)"},
                        Case{Outcome::ReplyTimeout, "", "Timeout-RS-232..."}})
    EXPECT_EQ(TextOf(c.outcome, c.detail), c.text);
  // A 200-character detail makes the kept text longer than kStatusMax, so it must be cut to
  // exactly that length.
  Note(Outcome::CaptureRefused, std::string(200, 'x'));
  EXPECT_EQ(Session().szStatus.size(), kStatusMax);
  // rfind with position 0 returns 0 only when szStatus starts with the outcome's text and the
  // first detail characters.
  EXPECT_EQ(Session().szStatus.rfind("The capture is refused: xx", 0), 0u);
}

}  // namespace

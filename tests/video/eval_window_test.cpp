// E-BEG and E-END on a line of 2048 pixels (pixB 1, pixE 2048).
#include "com232/hardware.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "shell/session_state.h"
#include "tests/video/video_fixture.h"

namespace {

struct EdgeCase {
  const char* field;
  int typed;
  int shown;   // the field and the cursor afterwards
  int stored;  // the record afterwards; -1: unchanged
};

class EvalWindow : public VideoScenario, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EvalWindow, ClampsToTheLineAndStoresOnlyWhatItClamped) {
  const EdgeCase& c = GetParam();
  config = *qxsim::Config::forModel("QX-12");
  Boot();
  ASSERT_EQ(Sensor().pixB, 1);
  ASSERT_EQ(Sensor().pixE, 2048);
  const bool begin = std::string(c.field) == "E-BEG field";
  // Values the sensor's set never has, so "unchanged" is plain.
  Sensor().parameter.Eval_Begin = 7;
  Sensor().parameter.Eval_End = 1999;
  At(1.0, std::string("set main \"") + c.field + "\" " + std::to_string(c.typed));
  RunUntil(1.5);
  const int control = begin ? MAIN_EBEG : MAIN_EEND;
  EXPECT_EQ(Number(Session().pPA, control), c.shown);
  const int cursor = begin ? 1 : 2;  // cursors 2 and 3 of the bar graph
  EXPECT_EQ(qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR).cursors[cursor][0], c.shown);
  const int record = begin ? Sensor().parameter.Eval_Begin : Sensor().parameter.Eval_End;
  EXPECT_EQ(record, c.stored >= 0 ? c.stored : (begin ? 7 : 1999));
}

INSTANTIATE_TEST_SUITE_P(Table, EvalWindow,
                         ::testing::Values(EdgeCase{"E-BEG field", 0, 1, 1},
                                           EdgeCase{"E-BEG field", 5000, 2047, 2047},
                                           EdgeCase{"E-BEG field", 300, 300, -1},
                                           EdgeCase{"E-END field", 0, 2, 2},
                                           EdgeCase{"E-END field", 5000, 2048, 2048},
                                           EdgeCase{"E-END field", 800, 800, -1}));

}  // namespace

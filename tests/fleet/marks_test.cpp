// Marks of unsent edits on the scenario fixture: an edit marks its control
// (and no other), going back to the sensor's value unmarks it, SEND and GET
// clear the marks of the sets they exchanged, a parameter file is no sensor.
#include <fstream>
#include <string>
#include <vector>

#include "com232/parameter.h"
#include "params/parameter_panels.h"
#include "params/sync_marks.h"
#include "params/transfer.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/scenario/scenario.h"

namespace {

struct Place {
  const std::int32_t* panel;
  int control;
  const char* name;
};

// Every parameter control, by the set its field travels in.
const std::vector<Place>& Para0Controls() {
  static const std::vector<Place> p{
      {&Session().pPA, MAIN_EBEG, "E-BEG"},           {&Session().pPA, MAIN_EEND, "E-END"},
      {&Session().pPara1, PARA1_POLARITY, "POLARITY"}, {&Session().pPara1, PARA1_EVALMODE, "EVALUATION-MODE"},
      {&Session().pPara1, PARA1_TOL_HIGH, "TOL-HIGH"}, {&Session().pPara1, PARA1_TOL_LOW, "TOL-LOW"},
      {&Session().pPara1, PARA1_AVERAGE, "AVERAGE"},   {&Session().pPara1, PARA1_ANAMODE, "ANALOG-OUT"},
      {&Session().pPara2, PARA2_IN0MODE, "EXT-IN0"},   {&Session().pPara2, PARA2_POWER, "POWER"},
      {&Session().pPara2, PARA2_VTHDMODE, "VTHD-MODE"}, {&Session().pPara2, PARA2_TEACHVALUE, "TEACH-VALUE"},
      {&Session().pPara2, PARA2_HWMODE, "HARDWARE"},   {&Session().pCalib, CALIB_OPMODE, "CCD-OPERATION-MODE"}};
  return p;
}
const std::vector<Place>& Para1Controls() {
  static const std::vector<Place> p{
      {&Session().pPara1, PARA1_OUTMODE, "OUT-MODE"},   {&Session().pPara1, PARA1_ZOOMMODE, "ZOOM-MODE"},
      {&Session().pPara1, PARA1_INTRGMODE, "INT-TRIG"}, {&Session().pPara1, PARA1_TRGPIX, "TRIGGER-PIXEL"},
      {&Session().pPara2, PARA2_FILTER, "FILTER"},      {&Session().pPara2, PARA2_VTHD, "V-THD"},
      {&Session().pRec, REC_MODE, "RS-232 MODE"},       {&Session().pConn, CONN_BAUD, "BAUD"},
      {&Session().pCalib, CALIB_SLOPE, "SLOPE"},        {&Session().pCalib, CALIB_OFFSET, "OFFSET"}};
  return p;
}

class Marks : public Scenario {
 protected:
  std::string Mark(const Place& p) const {
    std::string text;
    GetCtrlAttribute(*p.panel, p.control, ATTR_MARK_TEXT, &text);
    return text;
  }
  // The names of the marked controls among `places`.
  std::vector<std::string> Marked(const std::vector<Place>& places) const {
    std::vector<std::string> out;
    for (const Place& p : places)
      if (!Mark(p).empty()) out.push_back(p.name);
    return out;
  }
  std::vector<std::string> MarkedAnywhere() const {
    std::vector<std::string> out = Marked(Para0Controls());
    for (const auto& n : Marked(Para1Controls())) out.push_back(n);
    return out;
  }
  using Names = std::vector<std::string>;
};

TEST_F(Marks, AnEditMarksItsControlUntilItIsSentOrTheSensorsValueIsBack) {
  Boot();
  EXPECT_EQ(MarkedAnywhere(), Names{}) << "after the handshake the panels are the sensor's";
  At(1.0, "press main 13");  // parameter set II panel
  At(1.1, "set para2 \"TEACH-VALUE field\" 1500");
  At(1.2, "set main \"E-END field\" 900");
  At(1.3, "press main 12");  // recorder panel
  At(1.4, "set rec \"RS-232 mode ring\" 1");
  RunUntil(1.5);
  EXPECT_EQ(MarkedAnywhere(), (Names{"E-END", "TEACH-VALUE", "RS-232 MODE"}));
  EXPECT_EQ(Mark({&Session().pPara2, PARA2_TEACHVALUE, ""}), kUnsentMarkText);

  // Typing the sensor's value again is no change.
  At(1.6, "set main \"E-END field\" " + std::to_string(sensor().memory().para(qxsim::Store::Ram, 0)[5]));
  RunUntil(1.8);
  EXPECT_EQ(MarkedAnywhere(), (Names{"TEACH-VALUE", "RS-232 MODE"}));

  At(2.0, "press main 6");  // SEND to RAM
  RunUntil(3.0);
  EXPECT_EQ(Status(), "Transmission successful - Line Ok!");
  EXPECT_EQ(MarkedAnywhere(), Names{});
}

TEST_F(Marks, GetDropsTheEditsAndTheirMarks) {
  Boot();
  At(1.0, "set para1 \"POLARITY ring\" 0");
  At(1.1, "press main 13");
  At(1.2, "set para2 \"V-THD slider\" 77");
  RunUntil(1.5);
  EXPECT_EQ(MarkedAnywhere(), (Names{"POLARITY", "V-THD"}));
  At(2.0, "press main 7");  // GET from RAM
  RunUntil(3.0);
  EXPECT_EQ(MarkedAnywhere(), Names{});
}

// Values read from a file are not in the sensor: every one that differs is
// marked until SEND.
TEST_F(Marks, AParameterFileIsNoSensor) {
  Boot();
  const std::string file = (dir() / "other.ini").string();
  {
    std::ofstream f(file);
    f << "[PARA0]\r\nTeach-Value = 1234\r\nPower = 650\r\n\r\n[PARA1]\r\nFilter-Type = 4\r\n\r\n";
  }
  At(1.0, "press main 10");  // FILE switch
  At(1.2, "answer file " + file);
  At(1.3, "press main 7");   // GET from the file
  RunUntil(2.0);
  EXPECT_EQ(Status(), "Parameter read from file!");
  EXPECT_EQ(MarkedAnywhere(), (Names{"POWER", "TEACH-VALUE", "FILTER"}));
  At(2.2, "press main 8");   // RAM switch
  At(2.5, "press main 6");   // SEND
  RunUntil(3.5);
  EXPECT_EQ(MarkedAnywhere(), Names{});
  EXPECT_EQ(sensor().memory().para(qxsim::Store::Ram, 0)[6], 1234);
}

// A set that the sensor did not take keeps its marks; the other one is clear.
TEST_F(Marks, ASetTheSensorDidNotTakeStaysMarked) {
  Boot();
  At(1.0, "press main 13");
  At(1.1, "set para2 \"TEACH-VALUE field\" 1500");     // PARA0
  At(1.2, "set para2 \"SMOOTH-VIDEO-SIGNAL ring\" 8");  // PARA1
  AtTime(1.5, [this] {
    GetPanelValues();
    PushSEND(RAM, 0);
    sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer, 1));
    PushSEND(RAM, 1);
  });
  RunUntil(5.0);
  EXPECT_EQ(Status(), "Timeout-RS-232...");
  EXPECT_EQ(MarkedAnywhere(), Names{"FILTER"});
}

}  // namespace

// The panel resource file against qx_uir.h: panels, control numbers, kinds,
// names, callbacks, ring codes and the start state the program relies on.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/qx_uir.h"

namespace {

// Root object of the panel resource file, read once for the whole suite and shared read-only by
// every test. It stays an empty object when loading fails; SetUp reports that failure before any
// test can read the empty object.
QJsonObject g_doc;
// Empty means the file opened and parsed as a JSON object; otherwise it holds the message SetUp
// prints. Only SetUpTestSuite writes it.
std::string g_loadError;

// The tables hold const char* literals, so each expected text is turned into a QString before
// EXPECT_EQ compares it with the QString read from the file.
QString str(const char* s) { return QString::fromUtf8(s); }

// Linear search that returns the first panel whose "resource" equals the argument. A panel with a
// missing or non-numeric "resource" reads as -1. When nothing matches, the result is an empty
// object, which callers test with isEmpty(). If two panels had the same resource the first would
// win; HasTheSixPanelsAndTheCompareAndLinePanels rejects such duplicates.
QJsonObject panel(int resource) {
  for (const auto& p : g_doc.value("panels").toArray())
    if (p.toObject().value("resource").toInt(-1) == resource) return p.toObject();
  return {};
}

// Looks up the panel first, then the first control with that "number". If the panel is absent,
// panel() gives an empty object whose "controls" reads as an empty array, so a missing panel and a
// missing control both come back as an empty object.
QJsonObject control(int resource, int number) {
  for (const auto& c : panel(resource).value("controls").toArray())
    if (c.toObject().value("number").toInt(-1) == number) return c.toObject();
  return {};
}

// Prefix for failure messages, e.g. resource 3 and control 7 give "panel 3 control 7".
std::string where(int resource, int number) {
  return "panel " + std::to_string(resource) + " control " + std::to_string(number);
}

// The file is read once per suite, not once per test, because every test only reads g_doc and none
// changes it.
class UirFile : public ::testing::Test {
 protected:
  // gtest calls this once, before the first test of the suite, so g_doc and g_loadError are set
  // before any SetUp runs.
  static void SetUpTestSuite() {
    // QX_UIR_FILE must expand to a string literal, since the error message below joins it to
    // "cannot open " by literal concatenation.
    QFile f(QX_UIR_FILE);
    if (!f.open(QIODevice::ReadOnly)) {
      g_loadError = "cannot open " QX_UIR_FILE;
      return;
    }
    // Value-initialised so the fields are defined even when fromJson succeeds; errorString and
    // offset only mean something after a failed parse.
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // fromJson gives a null document on a syntax error. A document that parses but has an array at
    // the top is not null, which is why isObject is checked as well. In both cases g_doc keeps its
    // empty value.
    if (doc.isNull() || !doc.isObject()) {
      g_loadError = "not JSON: " + err.errorString().toStdString() + " at " + std::to_string(err.offset);
      return;
    }
    // Reached only on success, so a non-empty g_doc and an empty g_loadError always go together.
    g_doc = doc.object();
  }
  // Runs before each test. The ASSERT ends the test at once with the load message, so a missing or
  // broken file shows as one clear cause instead of many lookups failing against an empty g_doc.
  void SetUp() override { ASSERT_TRUE(g_loadError.empty()) << g_loadError; }
};

// Checks the format marker, then that the file's panels are exactly those in the table, each with
// its script name, panel callback and a positive size.
TEST_F(UirFile, HasTheSixPanelsAndTheCompareAndLinePanels) {
  EXPECT_EQ(g_doc.value("format").toString(), "qx-uir 1");
  // An empty callback in a row passes both when the panel has no "callback" key and when the key
  // holds an empty string, because toString() on a missing value gives an empty QString.
  struct Case {
    int resource;
    const char* script;
    const char* callback;
  };
  // Eleven rows; only PANEL_MAIN and PANEL_LARGE expect a panel callback.
  const std::vector<Case> cases{{PANEL_CALIB, "calib", ""}, {PANEL_CONN, "conn", ""},
                                {PANEL_MAIN, "main", "CC_PANEL"}, {PANEL_PARA1, "para1", ""},
                                {PANEL_PARA2, "para2", ""}, {PANEL_REC, "rec", ""},
                                {PANEL_COMPARE, "compare", ""}, {PANEL_LINE, "line", ""},
                                {PANEL_LARGE, "large", "CC_PANEL_Large"},
                                {PANEL_GAUGE, "gauge", ""}, {PANEL_STATION, "station", ""}};
  const QJsonArray panels = g_doc.value("panels").toArray();
  // Together with the duplicate check below and the lookup of every row, an equal count means the
  // file can hold no panel outside the table, provided the table's resource constants differ from
  // one another.
  EXPECT_EQ(panels.size(), static_cast<qsizetype>(cases.size()));
  std::set<int> seen;
  for (const auto& p : panels) {
    // A panel without a numeric "resource" reads as -1, so two such panels also show up as a
    // duplicate.
    const int resource = p.toObject().value("resource").toInt(-1);
    EXPECT_TRUE(seen.insert(resource).second) << "panel " << resource << " twice";
  }
  for (const Case& c : cases) {
    const QJsonObject p = panel(c.resource);
    // ASSERT rather than EXPECT: the following lines would read fields of an empty object and add
    // failures that only repeat this one.
    ASSERT_FALSE(p.isEmpty()) << "panel " << c.resource;
    EXPECT_EQ(p.value("script").toString(), str(c.script)) << "panel " << c.resource;
    EXPECT_EQ(p.value("callback").toString(), str(c.callback)) << "panel " << c.resource;
    // A missing width or height reads as 0 and fails here, the same as an explicit zero.
    EXPECT_GT(p.value("width").toInt(), 0);
    EXPECT_GT(p.value("height").toInt(), 0);
  }
}

// Where the program puts the child panels: they must lie inside the main panel.
TEST_F(UirFile, ChildPanelsFitWhereTheProgramPutsThem) {
  // The offsets below are where the program places each child panel inside the main panel, in the
  // main panel's coordinates.
  const QJsonObject main = panel(PANEL_MAIN);
  struct Case {
    int resource, top, left;
  };
  // Each row is a resource, top and left. For PANEL_CONN at left 337, the panel's width may be at
  // most the main panel's width minus 337. PANEL_LARGE is not listed, so its size is not checked
  // here.
  for (const Case& c : std::vector<Case>{{PANEL_PARA1, 105, 8},
                                         {PANEL_PARA2, 105, 8},
                                         {PANEL_REC, 105, 8},
                                         {PANEL_CALIB, 105, 8},
                                         {PANEL_CONN, 316, 337},
                                         {PANEL_COMPARE, 102, 8},
                                         {PANEL_LINE, 126, 336},
                                         {PANEL_GAUGE, 102, 8},
                                         {PANEL_STATION, 102, 8}}) {
    const QJsonObject p = panel(c.resource);
    // If the main panel were missing, its width would read as 0 and every row would fail on these
    // two lines.
    EXPECT_LE(c.left + p.value("width").toInt(), main.value("width").toInt()) << "panel " << c.resource;
    EXPECT_LE(c.top + p.value("height").toInt(), main.value("height").toInt()) << "panel " << c.resource;
  }
}

// One row per control named in qx_uir.h: the panel and control constants and the kind, name and
// callback the file must give that control.
struct ControlCase {
  int panel, number;
  const char* kind;
  const char* name;
  const char* callback;
  bool indicator;  // a read-only display (numeric, string and textbox kinds)
};

// Built once, on the first call, as a function-local static. It is shared by
// EveryHeaderConstantIsThatControl, which checks each row against the file, and
// OtherControlsAreDecorative, which uses the rows as the set of named controls.
const std::vector<ControlCase>& controlCases() {
  // Rows may repeat a callback: CC_NUMTryWindow, CC_DROPStationBaud and CC_TOGGBTNStationSetUp
  // each serve several controls, so callbacks are not unique. Names repeat only across panels,
  // e.g. "STOP button" on PANEL_MAIN and PANEL_REC, or "status field" on PANEL_MAIN and
  // PANEL_CONN, which NumbersAndNamesUniquePerPanel allows.
  static const std::vector<ControlCase> cases{
      {PANEL_MAIN, MAIN_STOP, "command", "STOP button", "CC_BTNStop", false},
      {PANEL_MAIN, MAIN_RUN, "command", "RUN button", "CC_BTNRun", false},
      {PANEL_MAIN, MAIN_VIDEO, "command", "VIDEO button", "CC_BTNVideo", false},
      {PANEL_MAIN, MAIN_SEND, "command", "SEND button", "CC_BTNSend", false},
      {PANEL_MAIN, MAIN_GET, "command", "GET button", "CC_BTNGet", false},
      {PANEL_MAIN, MAIN_RAM, "radio", "RAM switch", "CC_RBTRam", false},
      {PANEL_MAIN, MAIN_EEPROM, "radio", "EEPROM switch", "CC_RBTEeprom", false},
      {PANEL_MAIN, MAIN_FILE, "radio", "FILE switch", "CC_RBTFile", false},
      {PANEL_MAIN, MAIN_TOGG_PARA1, "toggle", "parameter set I toggle", "CC_TOGGBTN_Para1", false},
      {PANEL_MAIN, MAIN_TOGG_REC, "toggle", "recorder toggle", "CC_TOGGBTN_Recorder", false},
      {PANEL_MAIN, MAIN_TOGG_PARA2, "toggle", "parameter set II toggle", "CC_TOGGBTN_Para2", false},
      {PANEL_MAIN, MAIN_TOGG_CALIB, "toggle", "calibration toggle", "CC_TOGGBTN_Calib", false},
      {PANEL_MAIN, MAIN_EBEG, "numeric", "E-BEG field", "CC_NEDITEdgeLeft", false},
      {PANEL_MAIN, MAIN_EEND, "numeric", "E-END field", "CC_NEDITEdgeRight", false},
      {PANEL_MAIN, MAIN_ANA_MAX, "numeric", "analog maximum display", "", true},
      {PANEL_MAIN, MAIN_ANA_MIN, "numeric", "analog minimum display", "", true},
      {PANEL_MAIN, MAIN_COMPORT, "numeric", "COM port display", "", true},
      {PANEL_MAIN, MAIN_DARKPIX, "numeric", "under-threshold display", "", true},
      {PANEL_MAIN, MAIN_ANA_VALUE, "numeric", "analog-output value display", "", true},
      {PANEL_MAIN, MAIN_RESET, "command", "RESET button", "CC_ButtonReset", false},
      {PANEL_MAIN, MAIN_ANA_FRAME, "decoration", "analog-output frame", "", false},
      {PANEL_MAIN, MAIN_LENGTH, "numeric", "length display", "", true},
      {PANEL_MAIN, MAIN_MVALUE, "numeric", "measured-value display", "", true},
      {PANEL_MAIN, MAIN_TOL_UP, "numeric", "upper tolerance display", "", true},
      {PANEL_MAIN, MAIN_TOL_LO, "numeric", "lower tolerance display", "", true},
      {PANEL_MAIN, MAIN_LEDGE, "numeric", "left-edge display", "", true},
      {PANEL_MAIN, MAIN_REDGE, "numeric", "right-edge display", "", true},
      {PANEL_MAIN, MAIN_HEADER, "decoration", "header strip", "", false},
      {PANEL_MAIN, MAIN_STATUS, "string", "status field", "", true},
      {PANEL_MAIN, MAIN_GRAPH_SPARE, "graph", "spare graph", "CC_GRAPHData", false},
      {PANEL_MAIN, MAIN_GRAPH_VIDEO, "graph", "video graph", "CC_GRAPHVideo", false},
      {PANEL_MAIN, MAIN_GRAPH_BAR, "graph", "bar graph", "", false},
      {PANEL_MAIN, MAIN_LOGO, "picture", "logo picture", "", false},
      {PANEL_MAIN, MAIN_GRAPH_ROLL, "stripchart", "roll graph", "CC_GRAPHRaw", false},
      {PANEL_MAIN, MAIN_HELP1, "textbox", "help box", "CC_HelpText1", true},
      {PANEL_MAIN, MAIN_HELP2, "textbox", "second help box", "CC_HelpText2", true},
      {PANEL_MAIN, MAIN_RAW, "toggle", "RAW toggle button", "CC_TOGGButtonRaw", false},
      {PANEL_MAIN, MAIN_ZOOM, "toggle", "ZOOM-TOGGLE button", "CC_TOGGButtonZoom", false},
      {PANEL_MAIN, MAIN_CONNECT, "toggle", "CONNECT button", "CC_TOGGBTNConnect", false},
      {PANEL_MAIN, MAIN_LED2, "led", "input LED 2", "", false},
      {PANEL_MAIN, MAIN_LED1, "led", "input LED 1", "", false},
      {PANEL_MAIN, MAIN_STAT_FRAME, "decoration", "statistics frame", "", false},
      {PANEL_MAIN, MAIN_STAT_COUNT, "numeric", "measurement count", "", true},
      {PANEL_MAIN, MAIN_STAT_OK, "numeric", "OK count", "", true},
      {PANEL_MAIN, MAIN_STAT_NOK, "numeric", "NOK count", "", true},
      {PANEL_MAIN, MAIN_STAT_CP, "string", "Cp", "", true},
      {PANEL_MAIN, MAIN_STAT_CPK, "string", "Cpk", "", true},
      {PANEL_MAIN, MAIN_STAT_RESET, "command", "statistics reset", "CC_BTNStatReset", false},
      {PANEL_MAIN, MAIN_STAT_MIN, "string", "minimum", "", true},
      {PANEL_MAIN, MAIN_STAT_MAX, "string", "maximum", "", true},
      {PANEL_MAIN, MAIN_STAT_MEAN, "string", "mean", "", true},
      {PANEL_MAIN, MAIN_STAT_SD, "string", "standard deviation", "", true},
      {PANEL_MAIN, MAIN_STAT_MIN_MM, "string", "minimum in mm", "", true},
      {PANEL_MAIN, MAIN_STAT_MAX_MM, "string", "maximum in mm", "", true},
      {PANEL_MAIN, MAIN_STAT_MEAN_MM, "string", "mean in mm", "", true},
      {PANEL_MAIN, MAIN_STAT_SD_MM, "string", "standard deviation in mm", "", true},
      {PANEL_MAIN, MAIN_STAT_PX_ROW, "textmsg", "pixel row title", "", false},
      {PANEL_MAIN, MAIN_STAT_MM_ROW, "textmsg", "mm row title", "", false},
      {PANEL_MAIN, MAIN_EXPORT, "command", "EXPORT button", "CC_BTNExport", false},

      {PANEL_PARA1, PARA1_EVALMODE, "ring", "EVALUATION-MODE ring", "CC_DROPevalmode", false},
      {PANEL_PARA1, PARA1_POLARITY, "ring", "POLARITY ring", "CC_DROPpolarity", false},
      {PANEL_PARA1, PARA1_AVERAGE, "ring", "AVERAGE ring", "CC_DROPaverage", false},
      {PANEL_PARA1, PARA1_TRGPIX, "numeric", "MIN-TRIGGER-PIXEL field", "CC_NUMtrgPix", false},
      {PANEL_PARA1, PARA1_TOL_LOW, "numeric", "TOLERANCE-LOW field", "CC_NEDITTolerance", false},
      {PANEL_PARA1, PARA1_INTRGMODE, "ring", "INTERNAL-TRIGG-MODE ring", "CC_DROPintrgMode", false},
      {PANEL_PARA1, PARA1_OUTMODE, "ring", "OUT-MODE ring", "CC_DROPoutmode", false},
      {PANEL_PARA1, PARA1_ZOOMMODE, "ring", "ZOOM-MODE ring", "CC_DROPzoomMode", false},
      {PANEL_PARA1, PARA1_ANAMODE, "ring", "ANALOG-OUT ring", "CC_DROPanaMode", false},
      {PANEL_PARA1, PARA1_TOL_HIGH, "numeric", "TOLERANCE-HIGH field", "CC_NEDITToleranceUP", false},

      {PANEL_PARA2, PARA2_POWER, "slider", "POWER slider", "CC_SLIDEpower", false},
      {PANEL_PARA2, PARA2_VTHD, "slider", "V-THD slider", "CC_SLIDEVideoThreshold", false},
      {PANEL_PARA2, PARA2_VTHDMODE, "ring", "VIDEO-THD-MODE ring", "CC_DROPvthdmode", false},
      {PANEL_PARA2, PARA2_SAVE_VTHD, "command", "SAVE V-THD button", "CC_CBTNSaveThreshold", false},
      {PANEL_PARA2, PARA2_IN0MODE, "ring", "EXT-IN0-TRIG-MODE ring", "CC_DROP_TrigMode", false},
      {PANEL_PARA2, PARA2_FILTER, "ring", "SMOOTH-VIDEO-SIGNAL ring", "CC_DROP_FilterType", false},
      {PANEL_PARA2, PARA2_HWMODE, "ring", "HARDWARE OPERATION-MODE ring", "CC_DROPhardware", false},
      {PANEL_PARA2, PARA2_TEACH, "command", "TEACH button", "CC_ButtonTeach", false},
      {PANEL_PARA2, PARA2_TARGET, "binswitch", "TARGET SWITCH", "CC_BINSWTarget", false},
      {PANEL_PARA2, PARA2_TEACHVALUE, "numeric", "TEACH-VALUE field", "CC_NEDITTeach", false},

      {PANEL_REC, REC_SAMPLES, "numeric", "samples field", "CC_NUMsample", false},
      {PANEL_REC, REC_MODE, "ring", "RS-232 mode ring", "CC_DROPrs232mode", false},
      {PANEL_REC, REC_STATUSBOX, "textbox", "recorder status box", "", true},
      {PANEL_REC, REC_COUNTER, "numeric", "sample counter", "", true},
      {PANEL_REC, REC_TIME, "string", "time display", "", true},
      {PANEL_REC, REC_DAYS, "numeric", "days display", "", true},
      {PANEL_REC, REC_HOURS, "numeric", "hours display", "", true},
      {PANEL_REC, REC_MINUTES, "numeric", "minutes display", "", true},
      {PANEL_REC, REC_SECONDS, "numeric", "seconds display", "", true},
      {PANEL_REC, REC_PATH, "textbox", "file-path box", "", true},
      {PANEL_REC, REC_INTERVAL, "numeric", "interval field", "CC_NUMinctime", false},
      {PANEL_REC, REC_STOP, "picturebutton", "STOP button", "CC_PICBTNStopRecord", false},
      {PANEL_REC, REC_START, "command", "START button", "CC_CBTNStartRecord", false},
      {PANEL_REC, REC_FILEBTN, "picturebutton", "file button", "CC_PICBTNrecfile", false},
      {PANEL_REC, REC_DATE, "string", "date display", "", true},
      {PANEL_REC, REC_VIEW, "command", "VIEW RECORD button", "CC_BTNViewRecord", false},

      {PANEL_CALIB, CALIB_STEP1, "checkbox", "STEP 1 box", "CC_CheckStep1", false},
      {PANEL_CALIB, CALIB_STEP2, "checkbox", "STEP 2 box", "CC_CheckStep2", false},
      {PANEL_CALIB, CALIB_SIZE1, "numeric", "object-1 size field", "", false},
      {PANEL_CALIB, CALIB_SIZE2, "numeric", "object-2 size field", "", false},
      {PANEL_CALIB, CALIB_LIVE1, "numeric", "live value 1 display", "", true},
      {PANEL_CALIB, CALIB_LIVE2, "numeric", "live value 2 display", "", true},
      {PANEL_CALIB, CALIB_ACCEPT1, "command", "ACCEPT 1 button", "CC_ButtonAcceptObject1", false},
      {PANEL_CALIB, CALIB_ACCEPT2, "command", "ACCEPT 2 button", "CC_ButtonAcceptObject2", false},
      {PANEL_CALIB, CALIB_FIT, "command", "FIT button", "CC_ButtonDoFit", false},
      {PANEL_CALIB, CALIB_FITSLOPE, "numeric", "fitted slope display", "", true},
      {PANEL_CALIB, CALIB_FITOFFSET, "numeric", "fitted offset display", "", true},
      {PANEL_CALIB, CALIB_SAVE, "command", "SAVE button", "CC_ButtonSaveCalValues", false},
      {PANEL_CALIB, CALIB_DISCARD, "command", "DISCARD button", "CC_DiscardCalibration", false},
      {PANEL_CALIB, CALIB_SLOPE, "numeric", "sensor slope field", "", false},
      {PANEL_CALIB, CALIB_OPMODE, "binswitch", "CCD-OPERATION-MODE switch", "CC_BINSWopmode", false},
      {PANEL_CALIB, CALIB_OFFSET, "numeric", "sensor offset field", "", false},
      {PANEL_CALIB, CALIB_XF_WRITE, "command", "X-FLASH WRITE button", "CC_WriteXFLASH", false},
      {PANEL_CALIB, CALIB_XF_READ, "command", "X-FLASH READ button", "CC_ReadXFLASH", false},
      {PANEL_CALIB, CALIB_DESCR, "textbox", "description box", "", true},

      {PANEL_CONN, CONN_BAUD, "ring", "baud-rate ring", "CC_DROPBaudRate", false},
      {PANEL_CONN, CONN_CHANGEBAUD, "command", "CHANGE BAUD RATE button", "CC_CBTNChangeBaudRate", false},
      {PANEL_CONN, CONN_IPADDR, "string", "IP address field", "CC_EDITIpAdress", false},
      {PANEL_CONN, CONN_COMPORT, "numeric", "COM port field", "CC_NUMrs232comport", false},
      {PANEL_CONN, CONN_STATUS, "string", "status field", "", true},
      {PANEL_CONN, CONN_ACCEPT, "command", "ACCEPT COM SETTINGS button", "CC_CBTNAcceptComSetting", false},
      {PANEL_CONN, CONN_DISCARD, "command", "DISCARD COM SETTINGS button", "CC_CBTNDiscardComSetting", false},
      {PANEL_CONN, CONN_TRY, "command", "TRY TO CONNECT button", "CC_CBTNTryToConnect", false},
      {PANEL_CONN, CONN_HELP, "textbox", "connection help box", "CC_HelpText3", true},
      {PANEL_CONN, CONN_DEVICE, "ring", "serial-device ring", "CC_DROPComDevice", false},
      {PANEL_CONN, CONN_REFRESH, "command", "REFRESH button", "CC_CBTNRefreshDevices", false},

      {PANEL_MAIN, MAIN_COMPARE, "command", "COMPARE button", "CC_BTNCompare", false},
      {PANEL_MAIN, MAIN_CAPTURE, "toggle", "CAPTURE toggle", "CC_TOGGBTNCapture", false},
      {PANEL_MAIN, MAIN_PUBLISH, "toggle", "PUBLISH toggle", "CC_TOGGBTNPublish", false},
      {PANEL_MAIN, MAIN_PUBLISH_STATE, "string", "publish state display", "", true},
      {PANEL_MAIN, MAIN_OPEN_CAPTURE, "command", "OPEN CAPTURE button", "CC_BTNOpenCapture", false},
      {PANEL_MAIN, MAIN_REPLAY_PAUSE, "toggle", "PAUSE REPLAY toggle", "CC_TOGGBTNReplayPause", false},
      {PANEL_MAIN, MAIN_REPLAY_POSITION, "slider", "REPLAY POSITION slider", "CC_SLIDEReplayPosition", false},
      {PANEL_MAIN, MAIN_REPLAY_TIME, "string", "replay time display", "", true},
      {PANEL_MAIN, MAIN_REPLAY_STEP_BACK, "command", "STEP BACK button", "CC_BTNReplayStepBack", false},
      {PANEL_MAIN, MAIN_REPLAY_STEP, "command", "STEP button", "CC_BTNReplayStep", false},
      {PANEL_MAIN, MAIN_TRY_TOGGLE, "toggle", "TRY V-THD toggle", "CC_TOGGBTNTryThreshold", false},
      {PANEL_MAIN, MAIN_TRY_MODE, "ring", "TRY MODE ring", "CC_DROPTryMode", false},
      {PANEL_MAIN, MAIN_TRY_THRESHOLD, "numeric", "TRY V-THD field", "CC_NUMTryThreshold", false},
      {PANEL_MAIN, MAIN_TRY_BEGIN, "numeric", "TRY E-BEG field", "CC_NUMTryWindow", false},
      {PANEL_MAIN, MAIN_TRY_END, "numeric", "TRY E-END field", "CC_NUMTryWindow", false},
      {PANEL_MAIN, MAIN_RETUNE_SUMMARY, "textbox", "retune summary", "", true},
      {PANEL_MAIN, MAIN_REPLAY_STRIP, "decoration", "replay strip", "", false},
      {PANEL_COMPARE, CMP_TITLE, "textmsg", "compare title", "", false},
      {PANEL_COMPARE, CMP_FILE, "textmsg", "compare file", "", false},
      {PANEL_COMPARE, CMP_TABLE0, "table", "PARA0 comparison", "", false},
      {PANEL_COMPARE, CMP_TABLE1, "table", "PARA1 comparison", "", false},
      {PANEL_COMPARE, CMP_SUMMARY, "textmsg", "comparison summary", "", false},
      {PANEL_COMPARE, CMP_READ, "command", "READ SENSOR button", "CC_BTNCompareRead", false},
      {PANEL_COMPARE, CMP_CHOOSE_FILE, "command", "PARAMETER FILE button", "CC_BTNCompareFile", false},
      {PANEL_COMPARE, CMP_CLOSE, "command", "CLOSE COMPARE button", "CC_BTNCompareClose", false},
      {PANEL_COMPARE, CMP_SAVE_STATION, "command", "SAVE STATION button", "CC_BTNSaveStation", false},
      {PANEL_COMPARE, CMP_CHECK_STATION, "command", "CHECK STATION button", "CC_BTNCheckStation", false},
      {PANEL_COMPARE, CMP_RESTORE_STATION, "command", "RESTORE STATION button", "CC_BTNRestoreStation", false},
      {PANEL_LINE, LINE_TEXT, "textmsg", "lost line text", "", false},
      {PANEL_LINE, LINE_STATE, "textmsg", "lost line state", "", false},
      {PANEL_LINE, LINE_RECONNECT, "command", "RECONNECT button", "CC_BTNReconnect", false},
      {PANEL_LINE, LINE_AUTO, "checkbox", "reconnect by itself", "CC_CBOXReconnectAuto", false},
      {PANEL_MAIN, MAIN_TOGG_LARGE, "toggle", "large value toggle", "CC_TOGGBTN_Large", false},
      {PANEL_LARGE, LARGE_VALUE, "numeric", "large measured value", "", true},
      {PANEL_LARGE, LARGE_STATE, "string", "tolerance state", "", true},
      {PANEL_LARGE, LARGE_CLOSE, "command", "CLOSE LARGE VALUE button", "CC_BTNLargeClose", false},
      {PANEL_MAIN, MAIN_GAUGE_STUDY, "command", "GAUGE STUDY button", "CC_BTNGaugeStudy", false},
      {PANEL_GAUGE, GAUGE_TITLE, "textmsg", "study title", "", false},
      {PANEL_GAUGE, GAUGE_REFERENCE, "numeric", "reference", "", false},
      {PANEL_GAUGE, GAUGE_TOLERANCE, "numeric", "tolerance", "", false},
      {PANEL_GAUGE, GAUGE_COUNT, "numeric", "count", "", false},
      {PANEL_GAUGE, GAUGE_MODE, "ring", "study mode ring", "", false},
      {PANEL_GAUGE, GAUGE_START, "command", "START STUDY button", "CC_BTNStudyStart", false},
      {PANEL_GAUGE, GAUGE_TAKE, "command", "TAKE VALUE button", "CC_BTNStudyTake", false},
      {PANEL_GAUGE, GAUGE_VALUES, "textbox", "study values", "", true},
      {PANEL_GAUGE, GAUGE_N, "string", "study count", "", true},
      {PANEL_GAUGE, GAUGE_MEAN, "string", "study mean", "", true},
      {PANEL_GAUGE, GAUGE_S, "string", "study standard deviation", "", true},
      {PANEL_GAUGE, GAUGE_BIAS, "string", "bias", "", true},
      {PANEL_GAUGE, GAUGE_CG, "string", "Cg", "", true},
      {PANEL_GAUGE, GAUGE_CGK, "string", "Cgk", "", true},
      {PANEL_GAUGE, GAUGE_RESOLUTION, "string", "resolution", "", true},
      {PANEL_GAUGE, GAUGE_VERDICT, "string", "study verdict", "", true},
      {PANEL_GAUGE, GAUGE_REASON, "string", "verdict reason", "", true},
      {PANEL_GAUGE, GAUGE_CHART_I, "graph", "individuals chart", "", false},
      {PANEL_GAUGE, GAUGE_CHART_MR, "graph", "moving range chart", "", false},
      {PANEL_GAUGE, GAUGE_HELP, "textbox", "study help", "", true},
      {PANEL_GAUGE, GAUGE_REPORT, "command", "REPORT button", "CC_BTNStudyReport", false},
      {PANEL_GAUGE, GAUGE_STATUS, "textmsg", "study status", "", false},
      {PANEL_GAUGE, GAUGE_CLOSE, "command", "CLOSE STUDY button", "CC_BTNStudyClose", false},
      {PANEL_GAUGE, GAUGE_CHART_SOURCE, "ring", "chart source ring", "CC_RINGStudyChart", false},
      {PANEL_GAUGE, GAUGE_SIGNALS, "textbox", "chart signals", "", true},
      {PANEL_MAIN, MAIN_STATION, "command", "STATION button", "CC_BTNStation", false},
      {PANEL_STATION, STATION_TITLE, "textmsg", "station title", "", false},
      {PANEL_STATION, STATION_COM_1, "numeric", "axis 1 COM", "", false},
      {PANEL_STATION, STATION_COM_2, "numeric", "axis 2 COM", "", false},
      {PANEL_STATION, STATION_COM_3, "numeric", "axis 3 COM", "", false},
      {PANEL_STATION, STATION_INTERVAL, "numeric", "pair interval", "", false},
      {PANEL_STATION, STATION_RUN, "command", "STATION RUN button", "CC_BTNStationRun", false},
      {PANEL_STATION, STATION_STOP, "command", "STATION STOP button", "CC_BTNStationStop", false},
      {PANEL_STATION, STATION_RECORD, "toggle", "STATION RECORD toggle", "CC_TOGGBTNStationRecord", false},
      {PANEL_STATION, STATION_EXPORT, "command", "STATION EXPORT button", "CC_BTNStationExport", false},
      {PANEL_STATION, STATION_VALUES, "table", "station values", "", false},
      {PANEL_STATION, STATION_ROLL_DIAMETER, "graph", "diameter roll graph", "", false},
      {PANEL_STATION, STATION_ROLL_OVALITY, "graph", "ovality roll graph", "", false},
      {PANEL_STATION, STATION_STATISTICS, "table", "station statistics", "", false},
      {PANEL_STATION, STATION_STATUS, "textbox", "station status", "", true},
      {PANEL_STATION, STATION_CLOSE, "command", "CLOSE STATION button", "CC_BTNStationClose", false},
      {PANEL_STATION, STATION_BAUD_1, "ring", "axis 1 baud-rate ring", "CC_DROPStationBaud", false},
      {PANEL_STATION, STATION_BAUD_2, "ring", "axis 2 baud-rate ring", "CC_DROPStationBaud", false},
      {PANEL_STATION, STATION_BAUD_3, "ring", "axis 3 baud-rate ring", "CC_DROPStationBaud", false},
      {PANEL_STATION, STATION_SETUP_1, "toggle", "axis 1 SET UP toggle", "CC_TOGGBTNStationSetUp", false},
      {PANEL_STATION, STATION_SETUP_2, "toggle", "axis 2 SET UP toggle", "CC_TOGGBTNStationSetUp", false},
      {PANEL_STATION, STATION_SETUP_3, "toggle", "axis 3 SET UP toggle", "CC_TOGGBTNStationSetUp", false},
      {PANEL_STATION, STATION_DIAMETER, "numeric", "reference diameter", "", false},
      {PANEL_STATION, STATION_REFERENCE, "command", "REFERENCE button", "CC_BTNStationReference", false},
  };
  // Returns a reference to the static, so callers never copy the table.
  return cases;
}

// For every named constant, the file must hold a control with that number on that panel, and its
// kind, name and callback must match the row exactly.
TEST_F(UirFile, EveryHeaderConstantIsThatControl) {
  for (const ControlCase& c : controlCases()) {
    const QJsonObject o = control(c.panel, c.number);
    // Stops the whole test at the first missing control, so rows after it go unchecked until that
    // control is present.
    ASSERT_FALSE(o.isEmpty()) << where(c.panel, c.number) << " (" << c.name << ") missing";
    EXPECT_EQ(o.value("kind").toString(), str(c.kind)) << where(c.panel, c.number);
    EXPECT_EQ(o.value("name").toString(), str(c.name)) << where(c.panel, c.number);
    // As with panels, an expected empty callback is met both by a missing "callback" key and by an
    // empty string.
    EXPECT_EQ(o.value("callback").toString(), str(c.callback)) << where(c.panel, c.number);
    // The kind is read again from the file, not from the row. If the kind is wrong, the EXPECT
    // above fails but the loop goes on, and the indicator check then follows the file's kind.
    const QString kind = o.value("kind").toString();
    if (kind == "numeric" || kind == "string" || kind == "textbox") {
      // A missing "indicator" counts as false. For example, a numeric display with true in its row
      // must carry "indicator": true explicitly.
      EXPECT_EQ(o.value("indicator").toBool(false), c.indicator) << where(c.panel, c.number);
    }
  }
}

// Anything not named in qx_uir.h is decoration: a number of 50 or more, no callback.
TEST_F(UirFile, OtherControlsAreDecorative) {
  // Pairs of panel and number for every control in controlCases(); a number alone would mix up
  // controls from different panels.
  std::set<std::pair<int, int>> named;
  for (const ControlCase& c : controlCases()) named.insert({c.panel, c.number});
  for (const auto& pv : g_doc.value("panels").toArray()) {
    const QJsonObject p = pv.toObject();
    const int resource = p.value("resource").toInt();
    for (const auto& cv : p.value("controls").toArray()) {
      const QJsonObject c = cv.toObject();
      const int number = c.value("number").toInt(-1);
      // Named controls were already checked in full by EveryHeaderConstantIsThatControl and are
      // skipped here.
      if (named.count({resource, number})) continue;
      // A control without a "number" reads as -1 and fails this check as well.
      EXPECT_GE(number, 50) << where(resource, number) << " has no constant";
      const QString kind = c.value("kind").toString();
      // Only these two kinds may be unnamed. A button or field that lacks a header constant fails
      // here even if its number is 50 or more.
      EXPECT_TRUE(kind == "textmsg" || kind == "decoration") << where(resource, number) << ": " << kind.toStdString();
      // Stricter than the table checks: even an empty "callback" key fails, because contains()
      // only tests that the key is present.
      EXPECT_FALSE(c.contains("callback")) << where(resource, number);
    }
  }
}

// Within one panel, every control needs a positive number and a non-blank name, and both must be
// unique there; the same number or name on two different panels is allowed.
TEST_F(UirFile, NumbersAndNamesUniquePerPanel) {
  for (const auto& pv : g_doc.value("panels").toArray()) {
    const QJsonObject p = pv.toObject();
    const int resource = p.value("resource").toInt();
    std::set<int> numbers;
    std::set<QString> names;
    for (const auto& cv : p.value("controls").toArray()) {
      const QJsonObject c = cv.toObject();
      // The -1 default makes a control without "number" fail the > 0 check instead of slipping
      // through as 0.
      const int number = c.value("number").toInt(-1);
      const QString name = c.value("name").toString();
      EXPECT_GT(number, 0) << "panel " << resource;
      EXPECT_TRUE(numbers.insert(number).second) << where(resource, number) << " twice";
      // trimmed() makes a name of only spaces count as missing.
      EXPECT_FALSE(name.trimmed().isEmpty()) << where(resource, number) << " has no name";
      // Names are compared exactly, so "Status" and "status" count as two different names.
      EXPECT_TRUE(names.insert(name).second) << where(resource, number) << ": name '"
                                             << name.toStdString() << "' twice";
    }
  }
}

// Every panel lies in the main window, so one key presses one control:
// the buttons an operator reaches for, and Escape for leaving the
// connection panel as DISCARD does.
TEST_F(UirFile, ShortcutKeysAreTheOperatorsAndEachPressesOneControl) {
  // The complete set of shortcut keys: seven controls, six on PANEL_MAIN and CONN_DISCARD on
  // PANEL_CONN.
  const std::map<std::pair<int, int>, QString> expected{
      {{PANEL_MAIN, MAIN_RUN}, "F5"},       {{PANEL_MAIN, MAIN_VIDEO}, "F6"},
      {{PANEL_MAIN, MAIN_STOP}, "F8"},      {{PANEL_MAIN, MAIN_SEND}, "Ctrl+S"},
      {{PANEL_MAIN, MAIN_GET}, "Ctrl+G"},   {{PANEL_CONN, CONN_DISCARD}, "Esc"},
      {{PANEL_MAIN, MAIN_COMPARE}, "Ctrl+D"}};
  // Collects every shortcut the file declares, keyed by panel and control, for the exact
  // comparison at the end.
  std::map<std::pair<int, int>, QString> found;
  std::set<QString> keys;
  for (const auto& pv : g_doc.value("panels").toArray()) {
    const int resource = pv.toObject().value("resource").toInt();
    for (const auto& cv : pv.toObject().value("controls").toArray()) {
      const QJsonObject c = cv.toObject();
      // Controls without a "shortcut" key take part in neither the uniqueness check nor the
      // comparison.
      if (!c.contains("shortcut")) continue;
      const QString key = c.value("shortcut").toString();
      const int number = c.value("number").toInt();
      found[{resource, number}] = key;
      // The set is shared across all panels and holds lower-cased text, so "Ctrl+S" on one panel
      // and "ctrl+s" on another are reported as the same key pressed twice.
      EXPECT_TRUE(keys.insert(key.toLower()).second) << where(resource, number) << ": " << key.toStdString() << " twice";
    }
  }
  // Map equality fails on a missing shortcut, on an extra one and on different text; unlike the
  // duplicate check, the text is compared with its case.
  EXPECT_EQ(found, expected);
}

// Every control needs a non-negative position and a positive size, and it must end within its own
// panel's width and height.
TEST_F(UirFile, EveryControlLiesInsideItsPanel) {
  for (const auto& pv : g_doc.value("panels").toArray()) {
    const QJsonObject p = pv.toObject();
    const int resource = p.value("resource").toInt();
    // A panel without width or height reads as 0, so each of its controls then fails the bounds
    // checks below.
    const int w = p.value("width").toInt(), h = p.value("height").toInt();
    for (const auto& cv : p.value("controls").toArray()) {
      const QJsonObject c = cv.toObject();
      const int number = c.value("number").toInt(-1);
      // The -1 defaults make a missing position fail instead of defaulting to the panel's corner.
      const int left = c.value("left").toInt(-1), top = c.value("top").toInt(-1);
      // The 0 defaults make a missing size fail the > 0 checks below.
      const int width = c.value("width").toInt(0), height = c.value("height").toInt(0);
      EXPECT_GE(left, 0) << where(resource, number);
      EXPECT_GE(top, 0) << where(resource, number);
      EXPECT_GT(width, 0) << where(resource, number);
      EXPECT_GT(height, 0) << where(resource, number);
      // The right edge may touch the panel's edge but not go past it: with a panel width of 400,
      // left 390 and width 10 pass, while width 20 ends at 410 and fails.
      EXPECT_LE(left + width, w) << where(resource, number);
      EXPECT_LE(top + height, h) << where(resource, number);
      // A side label must leave room for the control itself.
      if (c.contains("labelLeft")) {
        // With a width of 120, a labelLeft of 80 passes and 120 fails.
        EXPECT_LT(c.value("labelLeft").toInt(), width) << where(resource, number);
      }
    }
  }
}

// Expected item codes for one ring control, used both to check the ring's items and to check its
// start value.
struct RingCase {
  int panel, number;
  // Compared as a whole vector, so both the count and the order of the items matter.
  std::vector<int> codes;  // in item order
};

// Built once, on the first call, and shared by RingsCarryTheParameterCodes and EveryRingIsChecked.
// Together these two tests require that the rings listed here and the rings in the file are the
// same set.
const std::vector<RingCase>& ringCases() {
  static const std::vector<RingCase> cases{
      {PANEL_PARA1, PARA1_EVALMODE, {0, 1, 2, 3, 4}},
      {PANEL_PARA1, PARA1_POLARITY, {0, 1}},
      {PANEL_PARA1, PARA1_AVERAGE, {1, 2, 4, 8, 16, 32, 64, 128, 256}},
      {PANEL_PARA1, PARA1_ANAMODE, {0, 1, 2, 3, 4, 5, 6, 7}},
      {PANEL_PARA1, PARA1_ZOOMMODE, {0, 1, 2, 3}},
      {PANEL_PARA1, PARA1_INTRGMODE, {0, 1}},
      {PANEL_PARA1, PARA1_OUTMODE, {0, 1, 2, 3}},
      {PANEL_PARA2, PARA2_HWMODE, {0, 1, 2, 3}},
      {PANEL_PARA2, PARA2_VTHDMODE, {0, 1}},
      {PANEL_PARA2, PARA2_FILTER, {0, 2, 4, 8, 16, 32, 64}},
      // item 3 is relabelled by the program, item 5 may be inserted
      {PANEL_PARA2, PARA2_IN0MODE, {0, 1, 2, 3, 4}},
      {PANEL_REC, REC_MODE, {0, 1, 2, 3}},
      {PANEL_CONN, CONN_BAUD, {0, 1, 2, 3, 4}},
      // filled by the program with the devices present; 0 is the standard device
      {PANEL_CONN, CONN_DEVICE, {0}},
      {PANEL_GAUGE, GAUGE_MODE, {0, 1}},
      {PANEL_GAUGE, GAUGE_CHART_SOURCE, {0, 1}},
      // the tried threshold's mode, coded as VIDEO-THD-MODE
      {PANEL_MAIN, MAIN_TRY_MODE, {0, 1}},
      // each station axis' baud rate, coded as the rate itself
      {PANEL_STATION, STATION_BAUD_1, {9600, 19200, 38400, 57600, 115200}},
      {PANEL_STATION, STATION_BAUD_2, {9600, 19200, 38400, 57600, 115200}},
      {PANEL_STATION, STATION_BAUD_3, {9600, 19200, 38400, 57600, 115200}},
  };
  // Returned by reference to the static, like controlCases().
  return cases;
}

// For each listed ring, checks its item codes in order, its labels and that its start value is one
// of its codes.
TEST_F(UirFile, RingsCarryTheParameterCodes) {
  for (const RingCase& r : ringCases()) {
    const QJsonObject o = control(r.panel, r.number);
    // A missing control has an empty kind and fails here as well. The ASSERT stops the test before
    // items are read from a non-ring control.
    ASSERT_EQ(o.value("kind").toString(), "ring") << where(r.panel, r.number);
    const QJsonArray items = o.value("items").toArray();
    std::vector<int> codes;
    std::set<QString> labels;
    for (const auto& iv : items) {
      const QJsonObject item = iv.toObject();
      // An item without a numeric "value" reads as -1. No table lists -1, so such an item always
      // makes the comparison below fail.
      codes.push_back(item.value("value").toInt(-1));
      const QString label = item.value("label").toString();
      EXPECT_FALSE(label.isEmpty()) << where(r.panel, r.number);
      // Labels must be non-empty and distinct within one ring; the same label may appear in
      // different rings.
      EXPECT_TRUE(labels.insert(label).second) << where(r.panel, r.number) << ": label twice";
    }
    // Exact match. PARA1_AVERAGE, for example, must hold exactly nine items coded 1, 2, 4 and so
    // on up to 256, in that order; an extra item or a swapped pair fails.
    EXPECT_EQ(codes, r.codes) << where(r.panel, r.number);
    // A missing start value reads as -1, which no code list contains, so the ring must declare a
    // start value. It is checked against the table's codes, not against the file's items, which
    // the line above has already made equal when that check passes.
    const int value = o.value("value").toInt(-1);
    EXPECT_NE(std::find(r.codes.begin(), r.codes.end(), value), r.codes.end())
        << where(r.panel, r.number) << ": start value " << value << " is no item";
  }
}

// The reverse of the ring check: any ring in the file without a row in ringCases() fails, so a new
// ring cannot be added without its code table.
TEST_F(UirFile, EveryRingIsChecked) {
  std::set<std::pair<int, int>> checked;
  for (const RingCase& r : ringCases()) checked.insert({r.panel, r.number});
  for (const auto& pv : g_doc.value("panels").toArray()) {
    const QJsonObject p = pv.toObject();
    const int resource = p.value("resource").toInt();
    for (const auto& cv : p.value("controls").toArray()) {
      const QJsonObject c = cv.toObject();
      // Only controls whose kind is "ring" are checked; other kinds are skipped.
      if (c.value("kind").toString() != "ring") continue;
      // Here a missing "number" reads as 0, not -1, so such a ring is reported as control 0.
      EXPECT_TRUE(checked.count({resource, c.value("number").toInt()}))
          << where(resource, c.value("number").toInt()) << " has no code table here";
    }
  }
}

// Binary switches must give the value for each position, a start value and a non-empty text for
// each position.
TEST_F(UirFile, SwitchesCarryTheirValues) {
  struct Case {
    // offValue and onValue are the values for the two positions; start is the value the switch
    // must hold on load.
    int panel, number, offValue, onValue, start;
  };
  // PARA2_TARGET uses the values 1 and 2 and starts at 1, its off value; CALIB_OPMODE uses 0 and 1
  // and starts at 0.
  for (const Case& c : std::vector<Case>{{PANEL_PARA2, PARA2_TARGET, 1, 2, 1},
                                         {PANEL_CALIB, CALIB_OPMODE, 0, 1, 0}}) {
    const QJsonObject o = control(c.panel, c.number);
    // The defaults 0 and 1 are the values a switch gets when the keys are missing. With them,
    // CALIB_OPMODE passes even if the file omits both keys, while PARA2_TARGET must state 1 and 2
    // explicitly.
    EXPECT_EQ(o.value("offValue").toInt(0), c.offValue) << where(c.panel, c.number);
    EXPECT_EQ(o.value("onValue").toInt(1), c.onValue) << where(c.panel, c.number);
    // With a -1 default, the start value must be present in the file; no row expects -1.
    EXPECT_EQ(o.value("value").toInt(-1), c.start) << where(c.panel, c.number);
    // Both position texts must be present and non-empty.
    EXPECT_FALSE(o.value("offText").toString().isEmpty()) << where(c.panel, c.number);
    EXPECT_FALSE(o.value("onText").toString().isEmpty()) << where(c.panel, c.number);
  }
}

// Start values and states the program takes from the file.  value: nullptr =
// not checked, else the number or the text; dimmed and visible: -1 = not checked.
TEST_F(UirFile, StartState) {
  struct Case {
    int panel, number;
    const char* value;
    int dimmed, visible;
  };
  // The expected "value" is text in every row; the loop below compares it as a string or as a
  // number, depending on how the file stores the value.
  const std::vector<Case> cases{
      {PANEL_MAIN, MAIN_RAM, "1", 0, 1},
      {PANEL_MAIN, MAIN_EEPROM, "0", 0, 1},
      {PANEL_MAIN, MAIN_FILE, "0", 0, 1},
      {PANEL_MAIN, MAIN_TOGG_PARA1, "1", 0, 1},
      {PANEL_MAIN, MAIN_TOGG_PARA2, "0", 0, 1},
      {PANEL_MAIN, MAIN_TOGG_REC, "0", 0, 1},
      {PANEL_MAIN, MAIN_TOGG_CALIB, "0", 0, 1},
      {PANEL_MAIN, MAIN_CONNECT, "0", 0, 1},
      {PANEL_MAIN, MAIN_EBEG, "1", 0, 1},
      {PANEL_MAIN, MAIN_EEND, "1024", 0, 1},
      {PANEL_MAIN, MAIN_GRAPH_VIDEO, nullptr, -1, 1},
      {PANEL_MAIN, MAIN_GRAPH_ROLL, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_GRAPH_SPARE, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_GRAPH_BAR, nullptr, -1, 1},
      {PANEL_MAIN, MAIN_RAW, "0", -1, 0},
      {PANEL_MAIN, MAIN_ZOOM, "0", -1, 0},
      {PANEL_MAIN, MAIN_ANA_FRAME, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_ANA_VALUE, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_ANA_MAX, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_ANA_MIN, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_RESET, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_HELP1, "HELPTEXT1", -1, 0},
      {PANEL_MAIN, MAIN_HELP2, "HELPTEXT2", -1, 0},
      {PANEL_MAIN, MAIN_STATUS, nullptr, -1, 1},
      // The statistics strip appears with the roll graph; EXPORT is always there.
      {PANEL_MAIN, MAIN_STAT_FRAME, nullptr, -1, 0},
      {PANEL_MAIN, MAIN_STAT_COUNT, "0", -1, 0},
      {PANEL_MAIN, MAIN_STAT_CP, "-", -1, 0},
      {PANEL_MAIN, MAIN_STAT_RESET, nullptr, 0, 0},
      {PANEL_MAIN, MAIN_EXPORT, nullptr, 0, 1},
      {PANEL_PARA1, PARA1_EVALMODE, "1", 0, 1},
      {PANEL_PARA1, PARA1_POLARITY, "1", 0, 1},
      {PANEL_PARA1, PARA1_AVERAGE, "1", 0, 1},
      {PANEL_PARA1, PARA1_ANAMODE, "0", 0, 1},
      {PANEL_PARA1, PARA1_INTRGMODE, "0", -1, 1},
      {PANEL_PARA1, PARA1_TOL_HIGH, "100", -1, 1},
      {PANEL_PARA1, PARA1_TOL_LOW, "100", -1, 1},
      {PANEL_PARA1, PARA1_TRGPIX, "0", -1, 1},
      {PANEL_PARA2, PARA2_POWER, "500", 0, 1},
      {PANEL_PARA2, PARA2_VTHD, "40", 0, 1},
      {PANEL_PARA2, PARA2_VTHDMODE, "0", -1, 1},
      {PANEL_PARA2, PARA2_SAVE_VTHD, nullptr, 1, 1},
      {PANEL_PARA2, PARA2_HWMODE, "1", -1, 1},
      {PANEL_PARA2, PARA2_FILTER, "0", -1, 1},
      {PANEL_PARA2, PARA2_IN0MODE, "0", -1, 1},
      {PANEL_PARA2, PARA2_TEACHVALUE, "512", 0, 1},
      {PANEL_REC, REC_MODE, "0", 0, 1},
      {PANEL_REC, REC_SAMPLES, "100", 0, 1},
      {PANEL_REC, REC_INTERVAL, "1", 0, 1},
      {PANEL_REC, REC_START, nullptr, 0, 1},
      {PANEL_REC, REC_STOP, nullptr, 0, 1},
      {PANEL_REC, REC_FILEBTN, nullptr, 0, 1},
      {PANEL_REC, REC_PATH, "", -1, 1},
      {PANEL_REC, REC_STATUSBOX, "DATA-RECORDER READY", -1, 1},
      {PANEL_REC, REC_VIEW, nullptr, 0, 1},
      {PANEL_CALIB, CALIB_STEP1, "0", 0, 1},
      {PANEL_CALIB, CALIB_STEP2, "0", 0, 1},
      {PANEL_CALIB, CALIB_SIZE1, "7960", 0, 1},
      {PANEL_CALIB, CALIB_SIZE2, "21960", 0, 1},
      {PANEL_CALIB, CALIB_ACCEPT1, nullptr, 1, 1},
      {PANEL_CALIB, CALIB_ACCEPT2, nullptr, 1, 1},
      {PANEL_CALIB, CALIB_FIT, nullptr, 1, 1},
      {PANEL_CALIB, CALIB_SAVE, nullptr, 1, 1},
      {PANEL_CALIB, CALIB_DISCARD, nullptr, 0, 1},
      {PANEL_CALIB, CALIB_SLOPE, "1", 1, 1},
      {PANEL_CALIB, CALIB_OFFSET, "0", -1, 1},
      {PANEL_CALIB, CALIB_XF_WRITE, nullptr, -1, 0},
      {PANEL_CONN, CONN_BAUD, "1", 0, 1},
      {PANEL_CONN, CONN_COMPORT, "1", 0, 1},
      {PANEL_CONN, CONN_TRY, nullptr, 0, 1},
      {PANEL_CONN, CONN_DISCARD, nullptr, 0, 1},
      {PANEL_CONN, CONN_HELP, "HELPTEXT3", -1, 0},
  };
  // Each row may check any of value, dimmed and visible; the encoding in the comment above the
  // test marks which of them are skipped.
  for (const Case& c : cases) {
    const QJsonObject o = control(c.panel, c.number);
    // ASSERT ends the test at the first missing control; later rows go unchecked until it is
    // present.
    ASSERT_FALSE(o.isEmpty()) << where(c.panel, c.number);
    if (c.value) {
      const QJsonValue v = o.value("value");
      // A string value, such as REC_STATUSBOX's status text, is compared as exact text. A numeric
      // one, such as MAIN_EEND, is compared with the row text parsed as a number, so 1024 in the
      // file matches "1024".
      if (v.isString()) {
        EXPECT_EQ(v.toString(), str(c.value)) << where(c.panel, c.number);
      } else {
        // A value that is missing, or is neither string nor number, reads as -12345. No row
        // expects that number, so the check fails.
        EXPECT_DOUBLE_EQ(v.toDouble(-12345), std::stod(c.value)) << where(c.panel, c.number);
      }
    }
    // A missing "dimmed" counts as false, so a control that should start dimmed, such as
    // CALIB_FIT, must say so in the file.
    if (c.dimmed >= 0) {
      EXPECT_EQ(o.value("dimmed").toBool(false), c.dimmed == 1) << where(c.panel, c.number);
    }
    if (c.visible >= 0) {
      // A missing "visible" counts as true, so a control that should start hidden, such as
      // MAIN_GRAPH_ROLL, must say "visible": false in the file.
      EXPECT_EQ(o.value("visible").toBool(true), c.visible == 1) << where(c.panel, c.number);
    }
  }
}

// Input fields must take every value the program or the operator puts there.
TEST_F(UirFile, NumberRangesAdmitTheirValues) {
  // lowest and highest are the values the field must be able to hold. The file's min may be lower
  // and its max higher; only the range between the two values is required.
  struct Case {
    int panel, number;
    double lowest, highest;
    int precision;  // -1: not checked
  };
  // With lowest and highest both 0, as for MAIN_LENGTH, the range only has to include 0, and the
  // row is there mainly to check the precision of 3. REC_INTERVAL needs a min of at most 0.1, a
  // max of at least 8053 and exactly one decimal.
  const std::vector<Case> cases{
      {PANEL_MAIN, MAIN_EBEG, 0, 16384, 0},
      {PANEL_MAIN, MAIN_EEND, 0, 16384, 0},
      {PANEL_MAIN, MAIN_LENGTH, 0, 0, 3},
      {PANEL_MAIN, MAIN_TOL_UP, 0, 0, 3},
      {PANEL_MAIN, MAIN_TOL_LO, 0, 0, 3},
      {PANEL_PARA1, PARA1_TOL_HIGH, 0, 16384, 0},
      {PANEL_PARA1, PARA1_TOL_LOW, 0, 16384, 0},
      {PANEL_PARA1, PARA1_TRGPIX, 0, 16384, 0},
      {PANEL_PARA2, PARA2_POWER, 0, 1000, -1},
      {PANEL_PARA2, PARA2_VTHD, 10, 950, -1},
      {PANEL_PARA2, PARA2_TEACHVALUE, 0, 16384, 0},
      {PANEL_REC, REC_SAMPLES, 0, 32000, 0},
      {PANEL_REC, REC_INTERVAL, 0.1, 8053, 1},  // 8053 is the service value
      {PANEL_CALIB, CALIB_SIZE1, 0, 65535, 0},
      {PANEL_CALIB, CALIB_SIZE2, 0, 65535, 0},
      {PANEL_CALIB, CALIB_SLOPE, 0, 65535, 6},
      {PANEL_CALIB, CALIB_OFFSET, -32767, 65535, -1},
      {PANEL_CONN, CONN_COMPORT, 1, 255, 0},
  };
  for (const Case& c : cases) {
    const QJsonObject o = control(c.panel, c.number);
    ASSERT_FALSE(o.isEmpty()) << where(c.panel, c.number);
    // A missing min reads as 1e300 and a missing max as -1e300, so each row needs both keys to
    // pass.
    EXPECT_LE(o.value("min").toDouble(1e300), c.lowest) << where(c.panel, c.number);
    EXPECT_GE(o.value("max").toDouble(-1e300), c.highest) << where(c.panel, c.number);
    if (c.precision >= 0) {
      // A missing "precision" reads as 0, so rows that expect 0 also pass when the key is absent;
      // rows that expect 1, 3 or 6 need it explicitly.
      EXPECT_EQ(o.value("precision").toInt(0), c.precision) << where(c.panel, c.number);
    }
  }
  // Stricter than the range check above, which would accept a min of 0 or below: the COM port
  // field's lowest value must be exactly 1.
  EXPECT_EQ(control(PANEL_CONN, CONN_COMPORT).value("min").toInt(), 1) << "COM ports count from 1";
}

// The roll graph's trace count, points per screen and colours, the bar graph's cursor count, and
// the exact axis ranges of three main-panel graphs.
TEST_F(UirFile, GraphsMatchWhatIsPlottedIntoThem) {
  const QJsonObject roll = control(PANEL_MAIN, MAIN_GRAPH_ROLL);
  // Six traces, with one colour for each; the colour list must have as many entries as there are
  // traces.
  EXPECT_EQ(roll.value("traces").toInt(), 6);
  EXPECT_EQ(roll.value("pointsPerScreen").toInt(), 100);
  EXPECT_EQ(roll.value("traceColors").toArray().size(), 6);
  // Any missing key here reads as 0 and fails the comparison.
  EXPECT_EQ(control(PANEL_MAIN, MAIN_GRAPH_BAR).value("cursors").toInt(), 3);
  struct Case {
    int number;
    double xMin, xMax, yMin, yMax;
  };
  // Each row gives a control number on PANEL_MAIN and its exact x and y limits; the video and bar
  // graphs share an x range of 1 to 4096.
  for (const Case& c : std::vector<Case>{{MAIN_GRAPH_VIDEO, 1, 4096, 0, 255},
                                         {MAIN_GRAPH_BAR, 1, 4096, 0, 1},
                                         {MAIN_GRAPH_SPARE, 1, 256, 0, 255}}) {
    const QJsonObject g = control(PANEL_MAIN, c.number);
    EXPECT_EQ(g.value("xMin").toDouble(), c.xMin) << where(PANEL_MAIN, c.number);
    EXPECT_EQ(g.value("xMax").toDouble(), c.xMax) << where(PANEL_MAIN, c.number);
    EXPECT_EQ(g.value("yMin").toDouble(), c.yMin) << where(PANEL_MAIN, c.number);
    EXPECT_EQ(g.value("yMax").toDouble(), c.yMax) << where(PANEL_MAIN, c.number);
  }
}

}  // namespace

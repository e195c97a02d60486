// Start-up, shut-down, the main panel's callback and the panel toggles.
#include "app/startup.h"

#include <array>

#include "app/callbacks.h"
#include "app/help.h"
#include "app/replay_retune.h"
#include "app/replay_window.h"
#include "app/logo.h"
#include "calib/calibration.h"
#include "calib/calibration_state.h"
#include "calib/lin_file.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/displays.h"
#include "display/export.h"
#include "display/large_view.h"
#include "display/run.h"
#include "display/threshold.h"
#include "app/station_slot.h"
#include "gauge/study_panel.h"
#include "params/compare_view.h"
#include "params/parameter_panels.h"
#include "params/sync_marks.h"
#include "params/transfer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "recorder/recorder_panel.h"
#include "resources/qx_uir.h"
#include "session/link_setup.h"
#include "session/panel_setup.h"
#include "session/publish_panel.h"
#include "session/reconnect.h"
#include "session/settings.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/sensor_buttons.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "station/station_panel.h"


namespace {

constexpr int kChildTop = 105;
constexpr int kChildLeft = 8;
constexpr int kConnTop = 316;
constexpr int kConnLeft = 337;
constexpr int kCompareTop = 102;
constexpr int kLineTop = 126;   // the line-lost banner, over the graphs
constexpr int kLineLeft = 336;
constexpr int kMainWidth = 780;
constexpr int kMainHeight = 548;

bool LoadPanels() {
  // The resource file lies beside the program or in its share directory.
  std::string file = ResourcePathname(kResourceFile);
  Session().pPA = LoadPanel(0, file.c_str(), PANEL_MAIN);
  if (Session().pPA < 0) return false;
  // The panel's lower part is the replay strip, shown only with a capture open.
  SetPanelSize(Session().pPA, kMainHeight, kMainWidth);
  const std::array<std::pair<std::int32_t*, int>, 7> children = {{{&Session().pPara1, PANEL_PARA1},
                                                                  {&Session().pPara2, PANEL_PARA2},
                                                                  {&Session().pRec, PANEL_REC},
                                                                  {&Session().pCalib, PANEL_CALIB},
                                                                  {&Session().pConn, PANEL_CONN},
                                                                  {&Session().pCmp, PANEL_COMPARE},
                                                                  {&Session().pLine, PANEL_LINE}}};
  for (auto [handle, resource] : children) {
    *handle = LoadPanel(Session().pPA, file.c_str(), resource);
    if (*handle < 0) return false;
  }
  const int gaugePanel = LoadPanel(Session().pPA, file.c_str(), PANEL_GAUGE);
  if (gaugePanel < 0) return false;
  gauge::StationStudyPanel().Attach(gaugePanel);
  if (!LoadStationSlot(Session().pPA, file.c_str())) return false;
  return LoadLargeView(file.c_str());
}

void PlacePanels() {
  for (std::int32_t panel : {Session().pPara1, Session().pPara2, Session().pRec, Session().pCalib})
    SetPanelPos(panel, kChildTop, kChildLeft);
  SetPanelPos(Session().pConn, kConnTop, kConnLeft);
  SetPanelPos(Session().pCmp, kCompareTop, kChildLeft);
  SetPanelPos(Session().pLine, kLineTop, kLineLeft);
}

void PrepareBarGraph() {
  const ParameterRecord& p = Sensor().parameter;
  DeleteGraphPlot(Session().pPA, MAIN_GRAPH_BAR, -1, VAL_DELAYED_DRAW);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 1, p.Teach_Value, 1.0);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 2, p.Eval_Begin, 1.0);
  SetGraphCursor(Session().pPA, MAIN_GRAPH_BAR, 3, p.Eval_End, 1.0);
  PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, p.Teach_Value - p.Lower_Tolerance, 0.0,
                p.Teach_Value + p.Upper_Tolerance, 0.25, VAL_GREEN, VAL_GREEN);
}

void SetLinkDefaults() {
  Sensor().rs232port = Sensor().rs232portOld = 1;
  Sensor().rs232baudrate = Sensor().rs232baudrateOld = 1;
  Session().target = RAM;
  Session().rx_flag = 0;
  Session().graph_flag = 0;
  Session().stop_flag = 1;
  Sensor().pp.fill(0);
  Sensor().szVersion.clear();
  Session().szStatus.clear();
  SetHardwareDefaults();
  ClearMeasuredValues();
  Displays().arrayNORM.fill(0);
  Sensor().adcbuf.fill(0);
  Displays().thdArrayDYN.fill(0);
}

// Told after every control event: the marks of unsent edits follow the
// operator's edits, and a reconnect waiting for a loop to end takes place.
void AfterControlEvent(int panel, int control, int event) {
  SyncMarksAfterEvent(panel, control, event);
  ReconnectAfterEvent(panel, control, event);
  StationAfterEvent(panel, control, event);
  PublishingAfterEvent(panel, control, event);
}

void ToggleCallback(int toggle, int event) {
  if (event == EVENT_LEFT_CLICK) {
    for (int other : {MAIN_TOGG_PARA1, MAIN_TOGG_PARA2, MAIN_TOGG_REC, MAIN_TOGG_CALIB})
      if (other != toggle) SetCtrlVal(Session().pPA, other, 0);
  } else if (event == EVENT_COMMIT) {
    SelectChildPanel(toggle);
  }
}

// The window comes up before the link is set up, so the operator sees the
// program at once and not only after the handshake with its pauses (and,
// with no sensor, its time-outs).  While it connects, the buttons that send
// to the sensor are dimmed, and so are CONNECT, whose panel would close and
// reopen the line under the running handshake, and STOP, whose commit would
// enable RUN, VIDEO and GET again.
constexpr std::array<int, 2> kDimmedWhileConnecting = {MAIN_CONNECT, MAIN_STOP};
std::array<int, kDimmedWhileConnecting.size()> dimmedBeforeConnecting{};

// Closing the window while it connects would close the port under the
// handshake, whose remaining waits would then each run into their time-out
// before the program could end: the close is held until the handshake is
// over and carried out then.
bool connecting = false;
bool closedWhileConnecting = false;

void ShowPanelsWhileConnecting() {
  connecting = true;
  closedWhileConnecting = false;
  HoldSensorButtons();
  for (std::size_t i = 0; i < kDimmedWhileConnecting.size(); ++i) {
    GetCtrlAttribute(Session().pPA, kDimmedWhileConnecting[i], ATTR_DIMMED, &dimmedBeforeConnecting[i]);
    SetCtrlAttribute(Session().pPA, kDimmedWhileConnecting[i], ATTR_DIMMED, 1);
  }
  Show(Outcome::Connecting);
  DisplayPanel(Session().pPA);
  DisplayPanel(Session().pPara1);
  SetActivePanel(Session().pPA);
  ProcessSystemEvents();  // lets the window appear before the line is opened
}

void EndConnecting() {
  for (std::size_t i = 0; i < kDimmedWhileConnecting.size(); ++i)
    SetCtrlAttribute(Session().pPA, kDimmedWhileConnecting[i], ATTR_DIMMED, dimmedBeforeConnecting[i]);
  ReleaseSensorButtons();
  connecting = false;
}

// The main panel's own callback and its four panel toggles, which live here.
void RegisterStartupCallbacks() {
  RegisterAllCallbacks();
  RegisterPanelCallback("CC_PANEL", CC_PANEL);
  RegisterCallback("CC_TOGGBTN_Calib", CC_TOGGBTN_Calib);
  RegisterCallback("CC_TOGGBTN_Para1", CC_TOGGBTN_Para1);
  RegisterCallback("CC_TOGGBTN_Para2", CC_TOGGBTN_Para2);
  RegisterCallback("CC_TOGGBTN_Recorder", CC_TOGGBTN_Recorder);
}

}  // namespace

void InitVars() {
  InitSyncMarks();
  InitCompareView();
  InitReconnect();
  TheWindowReplay().onChanged(ResetTriedThreshold);
  SetCtrlEventObserver(AfterControlEvent);
  SetParameterDefaults();
  SetLinkDefaults();
  ShowLogo(2);
  Session().appini_pathname =
      Session().settings_option.empty() ? InSettingsDir("QX-Vizoz.ini") : Session().settings_option;
  ReadAppVarFromIniFile(Sensor().parameter, Session().appini_pathname.c_str());
  InitRecorder();
  PrepareBarGraph();
  FillThresholdLine(Displays().thdArray, Sensor().parameter.Video_Thd_Fix);
  Sensor().thdArrayEE = Displays().thdArray;
  Calib().linArray.fill(0);
  InitCalibration();
}

int AppStart() {
  RegisterStartupCallbacks();
  InstallHelpTexts();
  InitProjectDir();
  if (!LoadPanels()) {
    // Without its panels the program cannot run: say so where the operator
    // looks, not only on the console, and leave nothing half loaded.
    const std::string message = "The panel file " + InProjectDir(kResourceFile) +
                                " is missing or damaged.\n\nPlease install the program again.";
    MessagePopup("M-OPT-QX-Vizoz", message.c_str());
    AppFinish();
    return -1;
  }
  PlacePanels();
  InitVars();
  ShowPanelsWhileConnecting();
  if (InitRS232(Sensor().rs232port, Sensor().rs232baudrate) == 0) InitRS232DataExchange(Sensor().rs232port);
  EndConnecting();
  CheckStationOnConnect();
  RestorePublishing();
  InstallToolTips();
  InstallGraphExports();
  InitGUI();
  SetActivePanel(Session().pPA);
  SetActiveCtrl(Session().pPA, MAIN_STOP);
  if (closedWhileConnecting) CC_PANEL(Session().pPA, EVENT_CLOSE, nullptr, 0, 0);
  return 0;
}

int AppStartHeadless() {
  RegisterStartupCallbacks();
  InstallHelpTexts();
  InitProjectDir();
  if (!LoadPanels()) return -1;
  PlacePanels();
  InitVars();
  return 0;
}

void AppFinish() {
  StopPublishing();
  CloseCom(Sensor().rs232port);
  gauge::StationStudyPanel().Detach();
  DiscardLargeView();
  DiscardStationSlot();
  for (std::int32_t* panel : {&Session().pLine, &Session().pCmp, &Session().pPara1, &Session().pPara2,
                              &Session().pCalib, &Session().pRec, &Session().pConn, &Session().pPA}) {
    if (*panel > 0) DiscardPanel(*panel);
    *panel = 0;
  }
}

int WinMain() {
  if (AppStart() < 0) return -1;
  RunUserInterface();
  AppFinish();
  return 0;
}

int CC_PANEL(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE && connecting) {
    closedWhileConnecting = true;
  } else if (event == EVENT_CLOSE) {
    ShowReplayStrip(false);
    WriteAppVarToIniFile(Sensor().parameter, Session().appini_pathname.c_str());
    Session().stop_flag = 1;
    Delay(0.2);
    CloseCom(Sensor().rs232port);
    QuitUserInterface(0);
  } else if (event == EVENT_RIGHT_DOUBLE_CLICK) {
    SetPanelSize(panel, kMainHeight, kMainWidth);
    if (TheWindowReplay().isOpen()) ShowReplayStrip(true);
    SetPanelPos(panel, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
  }
  return 0;
}

int CC_TOGGBTN_Para1(int, int, int event, void*, int, int) {
  ToggleCallback(MAIN_TOGG_PARA1, event);
  return 0;
}
int CC_TOGGBTN_Para2(int, int, int event, void*, int, int) {
  ToggleCallback(MAIN_TOGG_PARA2, event);
  return 0;
}
int CC_TOGGBTN_Recorder(int, int, int event, void*, int, int) {
  ToggleCallback(MAIN_TOGG_REC, event);
  return 0;
}
int CC_TOGGBTN_Calib(int, int, int event, void*, int, int) {
  ToggleCallback(MAIN_TOGG_CALIB, event);
  return 0;
}

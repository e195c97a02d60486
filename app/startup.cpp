// Start-up, shut-down, the main panel's callback and the panel toggles.
#include "app/startup.h"

#include <array>

#include "app/callbacks.h"
#include "app/help.h"
#include "app/logo.h"
#include "calib/calibration.h"
#include "calib/lin_file.h"
#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "display/displays.h"
#include "display/export.h"
#include "display/run.h"
#include "display/large_view.h"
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
#include "shell/loop_flags.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/sensor_buttons.h"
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
  pPA = LoadPanel(0, file.c_str(), PANEL_MAIN);
  if (pPA < 0) return false;
  const std::array<std::pair<std::int32_t*, int>, 7> children = {{{&pPara1, PANEL_PARA1},
                                                                  {&pPara2, PANEL_PARA2},
                                                                  {&pRec, PANEL_REC},
                                                                  {&pCalib, PANEL_CALIB},
                                                                  {&pConn, PANEL_CONN},
                                                                  {&pCmp, PANEL_COMPARE},
                                                                  {&pLine, PANEL_LINE}}};
  for (auto [handle, resource] : children) {
    *handle = LoadPanel(pPA, file.c_str(), resource);
    if (*handle < 0) return false;
  }
  const int gaugePanel = LoadPanel(pPA, file.c_str(), PANEL_GAUGE);
  if (gaugePanel < 0) return false;
  gauge::StationStudyPanel().Attach(gaugePanel);
  if (!LoadStationSlot(pPA, file.c_str())) return false;
  return LoadLargeView(file.c_str());
}

void PlacePanels() {
  for (std::int32_t panel : {pPara1, pPara2, pRec, pCalib}) SetPanelPos(panel, kChildTop, kChildLeft);
  SetPanelPos(pConn, kConnTop, kConnLeft);
  SetPanelPos(pCmp, kCompareTop, kChildLeft);
  SetPanelPos(pLine, kLineTop, kLineLeft);
}

void PrepareBarGraph() {
  const ParameterRecord& p = parameter;
  DeleteGraphPlot(pPA, MAIN_GRAPH_BAR, -1, VAL_DELAYED_DRAW);
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 1, p.Teach_Value, 1.0);
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 2, p.Eval_Begin, 1.0);
  SetGraphCursor(pPA, MAIN_GRAPH_BAR, 3, p.Eval_End, 1.0);
  PlotRectangle(pPA, MAIN_GRAPH_BAR, p.Teach_Value - p.Lower_Tolerance, 0.0,
                p.Teach_Value + p.Upper_Tolerance, 0.25, VAL_GREEN, VAL_GREEN);
}

void SetLinkDefaults() {
  rs232port = rs232portOld = 1;
  rs232baudrate = rs232baudrateOld = 1;
  target = RAM;
  rx_flag = 0;
  graph_flag = 0;
  stop_flag = 1;
  pp.fill(0);
  szVersion.clear();
  szStatus.clear();
  SetHardwareDefaults();
  ClearMeasuredValues();
  arrayNORM.fill(0);
  adcbuf.fill(0);
  thdArrayDYN.fill(0);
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
      if (other != toggle) SetCtrlVal(pPA, other, 0);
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
    GetCtrlAttribute(pPA, kDimmedWhileConnecting[i], ATTR_DIMMED, &dimmedBeforeConnecting[i]);
    SetCtrlAttribute(pPA, kDimmedWhileConnecting[i], ATTR_DIMMED, 1);
  }
  ShowStatusText("Connecting ...");
  DisplayPanel(pPA);
  DisplayPanel(pPara1);
  SetActivePanel(pPA);
  ProcessSystemEvents();  // lets the window appear before the line is opened
}

void EndConnecting() {
  for (std::size_t i = 0; i < kDimmedWhileConnecting.size(); ++i)
    SetCtrlAttribute(pPA, kDimmedWhileConnecting[i], ATTR_DIMMED, dimmedBeforeConnecting[i]);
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
  SetCtrlEventObserver(AfterControlEvent);
  SetParameterDefaults();
  SetLinkDefaults();
  szSoftVersion = "Version 3.16     24/Jan/12";
  szSoftName = "M-OPT-QX-Vizoz";
  ShowLogo(2);
  appini_pathname = InSettingsDir("QX-Vizoz.ini");
  ReadAppVarFromIniFile(parameter, appini_pathname.c_str());
  InitRecorder();
  PrepareBarGraph();
  FillThresholdLine(thdArray, parameter.Video_Thd_Fix);
  thdArrayEE = thdArray;
  linArray.fill(0);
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
  if (InitRS232(rs232port, rs232baudrate) == 0) InitRS232DataExchange(rs232port);
  EndConnecting();
  CheckStationOnConnect();
  RestorePublishing();
  InstallToolTips();
  InstallGraphExports();
  InitGUI();
  SetActivePanel(pPA);
  SetActiveCtrl(pPA, MAIN_STOP);
  if (closedWhileConnecting) CC_PANEL(pPA, EVENT_CLOSE, nullptr, 0, 0);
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
  CloseCom(rs232port);
  gauge::StationStudyPanel().Detach();
  DiscardLargeView();
  DiscardStationSlot();
  for (std::int32_t* panel : {&pLine, &pCmp, &pPara1, &pPara2, &pCalib, &pRec, &pConn, &pPA}) {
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
    WriteAppVarToIniFile(parameter, appini_pathname.c_str());
    stop_flag = 1;
    Delay(0.2);
    CloseCom(rs232port);
    QuitUserInterface(0);
  } else if (event == EVENT_RIGHT_DOUBLE_CLICK) {
    SetPanelSize(panel, kMainHeight, kMainWidth);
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

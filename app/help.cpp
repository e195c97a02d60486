// Context help and tooltips.  A right click on a control places one of the
// help boxes next to it and shows or hides it, with the control's text; a
// second right click, on it or on any other control with help, hides the
// box again.  Tooltips are installed for 48 controls.
#include "app/help.h"

#include <array>
#include <cstdint>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// Which of the three help text boxes an entry uses: BoxOf puts First and Second on the main panel
// and Conn on the connect panel.
enum class HelpBox { First, Second, Conn };
// Which control edge the box's x offset starts from: RightEdge gives left + width + dx, LeftEdge
// gives left + dx, LeftMinusWidth gives left - width + dx.
enum class Anchor { RightEdge, LeftEdge, LeftMinusWidth };
// Limits an entry to sensors whose reported softversion is above 302, or at most 302; Any entries
// fit every sensor.
enum class Firmware { Any, Above302, UpTo302 };

// One context help text: where the control is, which box shows the text, and how far from the
// control that box is placed.
struct HelpEntry {
  const char* callback;
  // Points at the session's handle field rather than holding a handle, so each lookup compares
  // against the handle the field holds at that moment, including panels loaded after this table
  // was built.
  std::int32_t* panel;
  int control;
  // Boxes are shared between entries, so one box holds the text of only one entry at a time.
  HelpBox box;
  // The edge dx counts from; see Anchor for the three formulas.
  Anchor anchor;
  // Pixels added to the anchor edge's x; negative values move the box to the left of that edge.
  int dx;
  // Pixels added to the control's top; the negative values in the table lift the box above the
  // control's top edge.
  int dy;
  // FindHelp skips entries whose condition does not fit the connected sensor's softversion.
  Firmware firmware;
  // Lines separated by newlines; ResetTextBox replaces the box's whole content with them.
  const char* text;
};

// One tooltip; like HelpEntry it holds a pointer to a session handle field, read when
// InstallToolTips runs.
struct ToolTip {
  std::int32_t* panel;
  int control;
  const char* text;
};

// Searched front to back, and the first fitting entry wins. The tolerance-low control has two
// entries that differ only in firmware, and since the two conditions split all softversions,
// exactly one of them fits any sensor. The three graph controls share one text placement (see
// ShowEntry).
const std::array<HelpEntry, 43> kHelp = {{
    {"CC_DROPevalmode", &Session().pPara1, PARA1_EVALMODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the M-OPT-sensor."},
    {"CC_DROPintrgMode", &Session().pPara1, PARA1_INTRGMODE, HelpBox::First, Anchor::RightEdge, 20, -5, Firmware::Any, "INTERNAL-TRIGG-MODE:\nDrop-down element to select an\ninternal trigger mode at the M-OPT-sensor."},
    {"CC_NUMtrgPix", &Session().pPara1, PARA1_TRGPIX, HelpBox::First, Anchor::RightEdge, 20, -5, Firmware::Any, "MIN-TRIGGER-PIXEL:\nNumerical input to set the minimum \nnumber of pixel for the internal-trigger \nevent at the M-OPT-sensor."},
    {"CC_DROPhardware", &Session().pPara2, PARA2_HWMODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "HARDWARE OPERATION-MODE:\nDrop-down element to enable or disable \nharware components e.g. the button or\npotentiometer at the M-OPT-housing."},
    {"CC_DROPpolarity", &Session().pPara1, PARA1_POLARITY, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "POLARITY:\nDrop-down element to change the polarity\n(0V,+24VDC) of the digital outputs OUTx,\nof the M-OPT-sensor."},
    {"CC_DROPoutmode", &Session().pPara1, PARA1_OUTMODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "OUT-MODE:\nDrop-down element to select a working mode\nfor the digital outputs OUT0,OUT1,(OUT2),\nof the M-OPT-sensor."},
    {"CC_DROPaverage", &Session().pPara1, PARA1_AVERAGE, HelpBox::Second, Anchor::RightEdge, 20, -10, Firmware::Any, "AVERAGE:\nNumber of CCD-scans which are stored\nin a ring-buffer. On each main-loop-cycle\na mean-value is calculated out of the\nthe ring-buffer.\nThe switching frequency is not reduced!\nAveraging affects the analog output\nvoltage (lowpass-behaviour)."},
    {"CC_DROPanaMode", &Session().pPara1, PARA1_ANAMODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "ANALOG-OUT:\nDrop-down element to preset the mode\nof the analog output. The analog-output\nis connected to /pin8/red/8-pole socket."},
    {"CC_DROPzoomMode", &Session().pPara1, PARA1_ZOOMMODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "ZOOM-MODE:\nDrop-down element to preset the zoom \nmode of the analog output. \n"},
    {"CC_NEDITToleranceUP", &Session().pPara1, PARA1_TOL_HIGH, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "TOLERANCE-HIGH:\nNumerical input field to preset the upper\ntolerance limit in [pixel] at the hardware."},
    {"CC_NEDITTolerance", &Session().pPara1, PARA1_TOL_LOW, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Above302, "TOLERANCE-LOW:\nNumerical input field to preset the lower\ntolerance limit in [pixel] at the hardware."},
    {"CC_NEDITTolerance", &Session().pPara1, PARA1_TOL_LOW, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::UpTo302, "TOLERANCE-VALUE:\nNumerical input field to preset the lower\nand upper tolerance limit in [pixel] \nat the hardware."},
    {"CC_SLIDEpower", &Session().pPara2, PARA2_POWER, HelpBox::First, Anchor::RightEdge, 160, -10, Firmware::Any, "POWER:\nWith this slider, the power of the light-\nsource at the M-OPT-sensor can be set."},
    {"CC_SLIDEVideoThreshold", &Session().pPara2, PARA2_VTHD, HelpBox::First, Anchor::RightEdge, 35, -10, Firmware::Any, "V-THD:\nWith this slider, the video-threshold for\nthe calculation of the edges can be set.\nIt is displayed by the green horiz. line!"},
    {"CC_BINSWopmode", &Session().pCalib, CALIB_OPMODE, HelpBox::First, Anchor::RightEdge, 140, -10, Firmware::Any, "CCD-OPERATION-MODE:\nWith this binary-switch the operation mode for\nthe ccd-cmos receiver is set."},
    {"CC_DROP_FilterType", &Session().pPara2, PARA2_FILTER, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "SMOOTH-VIDEO-SIGNAL:\nActivate/Deactivate digital filtering of the\nvideo-signal.\nA moving average of n-th order is applied\nto the video-data."},
    {"CC_DROP_TrigMode", &Session().pPara2, PARA2_IN0MODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "EXT-IN0-TRIG-MODE:\nSelect a working-mode at M-OPT-sensor\nfor external IN0 digital input <pin3> wire of \n8-pole. female connector."},
    {"CC_DROPvthdmode", &Session().pPara2, PARA2_VTHDMODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "VIDEO-THD-MODE:\nFIXED: Horizontal video-threshold is used. \nAUTO:  Video-threshold is calculated from\nthe intensity profile."},
    {"CC_CBTNSaveThreshold", &Session().pPara2, PARA2_SAVE_VTHD, HelpBox::First, Anchor::RightEdge, 165, -10, Firmware::Any, "SAVE V-THD:\nWith this button the actual video-threshold\nis stored to the EEPROM of the sensor.\nATTENTION: LIGHT-MEASURING \nSECTION MUST BE FREE !"},
    {"CC_BINSWTarget", &Session().pPara2, PARA2_TARGET, HelpBox::First, Anchor::RightEdge, 55, -10, Firmware::Any, "TARGET SWITCH\nSelect storage location for video-threshold.\nRAM:    store in volatile RAM memory.\nEEPROM: store in nonvolatile EEPROM."},
    {"CC_ButtonTeach", &Session().pPara2, PARA2_TEACH, HelpBox::First, Anchor::LeftEdge, 100, -10, Firmware::Any, "TEACH-BUTTON:\nStart teach procedure at M-OPT-sensor.\nThe actual pixel-position == teach value"},
    {"CC_NEDITTeach", &Session().pPara2, PARA2_TEACHVALUE, HelpBox::First, Anchor::RightEdge, 130, -5, Firmware::Any, "TEACH-VALUE [Pixel]:\nEdit-field to preset the pixel-position\nof the setpoint value == teach value."},
    {"CC_CBTNTryToConnect", &Session().pConn, CONN_TRY, HelpBox::Conn, Anchor::LeftEdge, 15, -65, Firmware::Any, "TRY TO CONNECT BUTTON:\nOutputs a serial data-frame to sensor and\nwaiting for an echo! The data-frame is sent\nwith the preset baudrate and rs232port port number."},
    {"CC_CBTNAcceptComSetting", &Session().pConn, CONN_ACCEPT, HelpBox::Conn, Anchor::LeftEdge, 10, -65, Firmware::Any, "ACCEPT COM SETTINGS BUTTON:\nExit the CONNECT-popup-window !\nStore actual settings for baudrate and rs232port port number."},
    {"CC_CBTNDiscardComSetting", &Session().pConn, CONN_DISCARD, HelpBox::Conn, Anchor::LeftEdge, -200, -65, Firmware::Any, "DISCARD BUTTON:\nExit the CONNECT-popup-window !\nUse old settings for baudrate and rs232port port number."},
    {"CC_DROPComDevice", &Session().pConn, CONN_DEVICE, HelpBox::Conn, Anchor::LeftEdge, 15, -62, Firmware::Any, "SERIAL DEVICE:\nThe device this COM port number opens. Pick your\nUSB-serial adapter from the devices present;\nACCEPT COM SETTINGS remembers the choice."},
    {"CC_CBTNRefreshDevices", &Session().pConn, CONN_REFRESH, HelpBox::Conn, Anchor::LeftEdge, -327, -75, Firmware::Any, "REFRESH BUTTON:\nLists the serial devices present again,\nfor an adapter plugged in after the panel opened."},
    {"CC_BTNRun", &Session().pPA, MAIN_RUN, HelpBox::First, Anchor::RightEdge, 10, -10, Firmware::Any, "RUN-BUTTON:\nStart the continuosly serial RS232-data-\ntransfer between PC and M-OPT sensor...\nA frame of 16 meas.-values is transferred!"},
    {"CC_BTNStop", &Session().pPA, MAIN_STOP, HelpBox::First, Anchor::RightEdge, 10, -10, Firmware::Any, "STOP-BUTTON:\nStops the serial RS232-data-transfer\nbetween PC and M-OPT sensor."},
    {"CC_BTNVideo", &Session().pPA, MAIN_VIDEO, HelpBox::First, Anchor::RightEdge, 10, -10, Firmware::Any, "VIDEO-BUTTON:\nTransfer video-signal (pixel information)\n= intensity profile at CCD-line, via\nserial communication interface to PC."},
    {"CC_ButtonReset", &Session().pPA, MAIN_RESET, HelpBox::First, Anchor::RightEdge, 10, -10, Firmware::Any, "RESET-BUTTON:\nReset the actual maxima und minima\nvalues at the M-OPT-hardware.\nNo software/hardware reset is done !"},
    {"CC_TOGGButtonZoom", &Session().pPA, MAIN_ZOOM, HelpBox::First, Anchor::RightEdge, 10, -10, Firmware::Any, "ZOOM-TOGGLE-BUTTON:\nActivate / Deactivate automatic\nzoom function for y-axis of \nmeasurement-values. RUN-mode"},
    {"CC_BTNSend", &Session().pPA, MAIN_SEND, HelpBox::First, Anchor::RightEdge, 20, -20, Firmware::Any, "SEND-BUTTON:\nSend parameter-frame to EEPROM- or\nRAM-memory of the M-OPT-sensor!"},
    {"CC_BTNGet", &Session().pPA, MAIN_GET, HelpBox::First, Anchor::RightEdge, 20, -40, Firmware::Any, "GET-BUTTON:\nGet parameter-frame of M-OPT sensor\nfrom EEPROM- or RAM-memory ..."},
    {"CC_NEDITEdgeLeft", &Session().pPA, MAIN_EBEG, HelpBox::First, Anchor::RightEdge, 10, -20, Firmware::Any, "E-BEG:\nSet evaluation begin at the M-OPT sensor\nEvaluation starts with this pixel ..."},
    {"CC_NEDITEdgeRight", &Session().pPA, MAIN_EEND, HelpBox::First, Anchor::LeftMinusWidth, -100, -20, Firmware::Any, "E-END:\nSet evaluation end at the M-OPT sensor\nEvaluation ends with this pixel ..."},
    {"CC_GRAPHRaw", &Session().pPA, MAIN_GRAPH_ROLL, HelpBox::Second, Anchor::LeftEdge, 80, 40, Firmware::Any, "ROLL-GRAPH-WINDOW:\nVisualizes the actual measurement value\nin pixel. The Graph is displayed in a\n'roll-mode', the latest value is rolling from\nthe left (index=100) to the right.\nThe baudrate of the serial rs232-interface\nlimits the update-rate of this graph."},
    {"CC_GRAPHVideo", &Session().pPA, MAIN_GRAPH_VIDEO, HelpBox::Second, Anchor::LeftEdge, 80, 40, Firmware::Any, "VIDEO-GRAPH-WINDOW:\nVisualizes the actual video signal\nof the CCD-sensor. The video signal\nrepresents the analog-value of each pixel.\nBecause of the limited baudrate of the\nserial RS232 interface, the graph is\nrefreshed slowly.\n"},
    {"CC_GRAPHData", &Session().pPA, MAIN_GRAPH_SPARE, HelpBox::Second, Anchor::LeftEdge, 80, 40, Firmware::Any, "VIDEO-GRAPH-WINDOW:\nVisualizes the actual video signal\nof the CCD-sensor. The video signal\nrepresents the analog-value of each pixel.\nBecause of the limited baudrate of the\nserial RS232 interface, the graph is\nrefreshed slowly.\n"},
    {"CC_DROPrs232mode", &Session().pRec, REC_MODE, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "RS-232-MODE for meas-data output:\nSTATIC(REC):= recorder activates transfer \nEXT-IN0-L/H:= trigg. transfer with recorder.\nEXT-IN0-L/H(3-BYTE):= triggerd 3-Byte trans.\nCONTINUOUS := automatic 3-Byte transfer."},
    {"CC_NUMsample", &Session().pRec, REC_SAMPLES, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "SAMPLES [MAX 32000]:\nSpecify the number of samples to \nbe recorded. \nMinimum: 1 sample \nMaximum: 32000 samples "},
    {"CC_NUMinctime", &Session().pRec, REC_INTERVAL, HelpBox::First, Anchor::RightEdge, 20, -10, Firmware::Any, "TIME-INTERVAL [0.1 ..3600] sec:\nSpecify time interval between two \nsingle recording-events.\nMinimum: 0.1 sec (fastest recording)\nMaximum: 3600 sec (store once per hour) "},
    {"CC_TOGGBTNConnect", &Session().pPA, MAIN_CONNECT, HelpBox::First, Anchor::RightEdge, 10, -60, Firmware::Any, "CONNECT-BUTTON:\nOpens a popup-window to preset some\nsettings for the serial rs232 data-transfer"},
}};

// Unlike the help texts, tooltips carry no firmware condition, so the tolerance-low control shows
// the same tooltip on every sensor.
const std::array<ToolTip, 48> kToolTips = {{
    {&Session().pPA, MAIN_RUN, "Start rs-232 measurement-value-transfer..."},
    {&Session().pPA, MAIN_STOP, "Stop rs-232 transfer..."},
    {&Session().pPA, MAIN_VIDEO, "Start rs-232 video-data-transfer..."},
    {&Session().pPA, MAIN_RESET, "Reset maxima, minima analog-output-value..."},
    {&Session().pPA, MAIN_SEND, "Save actual parameter to hardware..."},
    {&Session().pPA, MAIN_GET, "Read actual parameter from hardware..."},
    {&Session().pPA, MAIN_TOGG_PARA1, "Show general parameter set I"},
    {&Session().pPA, MAIN_TOGG_PARA2, "Show general parameter set II"},
    {&Session().pPA, MAIN_TOGG_REC, "Show data-recorder panel"},
    {&Session().pPA, MAIN_TOGG_CALIB, "Show calibration panel"},
    {&Session().pPA, MAIN_RAM, "Set source/target of data transfer to RAM memory"},
    {&Session().pPA, MAIN_EEPROM, "Set source/target of data transfer to nonvolatile EEPROM memory"},
    {&Session().pPA, MAIN_FILE, "Set source/target of data transfer to DATA-FILE transfer"},
    {&Session().pPA, MAIN_CONNECT, "Open connect window for serial-data-transfer"},
    {&Session().pConn, CONN_DEVICE, "Serial device this COM port opens"},
    {&Session().pConn, CONN_REFRESH, "List the serial devices present again"},
    {&Session().pPA, MAIN_DARKPIX, "Number of pixel < video-threshold"},
    {&Session().pPA, MAIN_EBEG, "Set pixel-value of evaluation-begin"},
    {&Session().pPA, MAIN_EEND, "Set pixel-value of evaluation-end"},
    {&Session().pPara1, PARA1_EVALMODE, "Select evaluation mode at hardware"},
    {&Session().pPara1, PARA1_TOL_HIGH, "Set upper tolerance-limit [pixel]"},
    {&Session().pPara1, PARA1_TOL_LOW, "Set lower tolerance-limit [pixel]"},
    {&Session().pPara1, PARA1_INTRGMODE, "Select int.-trigger mode at hardware"},
    {&Session().pPara1, PARA1_TRGPIX, "Set number of pixel for int.-trigger"},
    {&Session().pPara1, PARA1_OUTMODE, "Set mode for digital outputs"},
    {&Session().pPara1, PARA1_POLARITY, "Select output polarity of OUT0 and OUT1"},
    {&Session().pPara1, PARA1_AVERAGE, "Select size of average-ring-buffer"},
    {&Session().pPara1, PARA1_ANAMODE, "Set analog-output mode"},
    {&Session().pPara1, PARA1_ZOOMMODE, "Set zoom mode for analog-output"},
    {&Session().pPara2, PARA2_POWER, "Set the laser power at transmitter"},
    {&Session().pPara2, PARA2_VTHD, "Set the video-threshold at ccd receiver"},
    {&Session().pPara2, PARA2_FILTER, "Activate digital-filtering of video-signal"},
    {&Session().pPara2, PARA2_VTHDMODE, "Set video-threshold mode"},
    {&Session().pPara2, PARA2_SAVE_VTHD, "Refresh AUTO video-threshold"},
    {&Session().pPara2, PARA2_TARGET, "Set storage location for video-threshold"},
    {&Session().pPara2, PARA2_TEACH, "Activate teach-procedure at sensor"},
    {&Session().pPara2, PARA2_HWMODE, "Select mode for poti/button at housing"},
    {&Session().pPara2, PARA2_TEACHVALUE, "Num. edit field for pixel teach-value"},
    {&Session().pPara2, PARA2_IN0MODE, "Set working mode of ext.input IN0"},
    {&Session().pRec, REC_MODE, "Set working mode of rs232-output"},
    {&Session().pRec, REC_INTERVAL, "Set recorder storage time interval"},
    {&Session().pRec, REC_SAMPLES, "Set max. number of recorder samples"},
    {&Session().pRec, REC_START, "Start data recorder ..."},
    {&Session().pRec, REC_STOP, "Stop data recorder activity"},
    {&Session().pRec, REC_FILEBTN, "Select recorder output-file"},
    {&Session().pCalib, CALIB_OPMODE, "Set operation mode of CCD-receiver"},
    {&Session().pCalib, CALIB_SLOPE, "Set slope value [\xB5m / pixel]"},
    {&Session().pCalib, CALIB_OFFSET, "Set offset value for [\xB5m]-value"},
}};

// Example: softversion 303 fits Above302 only, 302 fits UpTo302 only; Any fits whatever the sensor
// reports.
bool FirmwareFits(Firmware f) {
  if (f == Firmware::Above302) return Sensor().softversion > 302;
  if (f == Firmware::UpTo302) return Sensor().softversion <= 302;
  return true;
}

// Linear scan of kHelp that matches the current handle in each entry's panel field, the control id
// and the firmware; returns nullptr when the control has no help, and the handler then does
// nothing.
const HelpEntry* FindHelp(int panel, int control) {
  for (const HelpEntry& e : kHelp)
    if (*e.panel == panel && e.control == control && FirmwareFits(e.firmware)) return &e;
  return nullptr;
}

// The help boxes for controls on pPara1, pPara2, pRec and pCalib live on the main panel, so the
// rectangles of those controls must be shifted by the child panel's own position; controls on pPA
// and pConn already share their box's panel.
bool IsChildPanel(int panel) {
  return panel == Session().pPara1 || panel == Session().pPara2 || panel == Session().pRec || panel == Session().pCalib;
}

// Example: HelpBox::Conn yields CONN_HELP on the connect panel; the other two boxes are on pPA.
void BoxOf(HelpBox box, int* panel, int* control) {
  switch (box) {
    case HelpBox::First: *panel = Session().pPA; *control = MAIN_HELP1; break;
    case HelpBox::Second: *panel = Session().pPA; *control = MAIN_HELP2; break;
    case HelpBox::Conn: *panel = Session().pConn; *control = CONN_HELP; break;
  }
}

// Places the entry's box next to its control and toggles it, with all coordinates in the frame of
// the box's panel.
void ShowEntry(const HelpEntry& e) {
  // The handle is read from the session field at this call; the remap below changes only which
  // rectangle is measured.
  int panel = *e.panel;
  int control = e.control;
  // The graph callbacks place their text by the roll graph, whichever was clicked.
  if (panel == Session().pPA && (control == MAIN_GRAPH_VIDEO || control == MAIN_GRAPH_SPARE))
    control = MAIN_GRAPH_ROLL;
  int top = 0, left = 0, height = 0, width = 0;
  // The rectangle comes back in the coordinates of the control's own panel.
  GetCtrlBoundingRect(panel, control, &top, &left, &height, &width);
  // Example: a control at left 120 on a child panel placed at left 300 lies at 420 on the main
  // panel, where the First and Second boxes are.
  if (IsChildPanel(panel)) {
    int panelLeft = 0, panelTop = 0;
    GetPanelAttribute(panel, ATTR_LEFT, &panelLeft);
    GetPanelAttribute(panel, ATTR_TOP, &panelTop);
    left += panelLeft;
    top += panelTop;
  }
  // Example: RightEdge with left 420, width 60 and dx 20 puts the box at 500; E-END's
  // LeftMinusWidth with left 400, width 50 and dx -100 puts it at 250, and its dy of -20 sets the
  // top 20 above the control's.
  int x = left + e.dx;
  if (e.anchor == Anchor::RightEdge) x += width;
  if (e.anchor == Anchor::LeftMinusWidth) x -= width;
  int boxPanel = 0, box = 0;
  BoxOf(e.box, &boxPanel, &box);
  SetCtrlAttribute(boxPanel, box, ATTR_LEFT, x);
  SetCtrlAttribute(boxPanel, box, ATTR_TOP, top + e.dy);
  // Toggles only the box this entry uses: a second right click on the same control hides it, and
  // so does a click on another control sharing that box (it moves, then hides), while a box of the
  // other kind keeps its state.
  int visible = 0;
  GetCtrlAttribute(boxPanel, box, ATTR_VISIBLE, &visible);
  SetCtrlAttribute(boxPanel, box, ATTR_VISIBLE, visible ? 0 : 1);
  // The text is replaced even when the click hid the box, so the box always holds the text of the
  // control clicked last.
  ResetTextBox(boxPanel, box, e.text);
}

// Hides both main-panel boxes together and leaves the connect panel's box alone.
void HideMainBoxes() {
  SetCtrlAttribute(Session().pPA, MAIN_HELP1, ATTR_VISIBLE, 0);
  SetCtrlAttribute(Session().pPA, MAIN_HELP2, ATTR_VISIBLE, 0);
}

}  // namespace

// The handler looks each click up in kHelp when the click comes, so panel handles are resolved at
// click time, not at install time.
void InstallHelpTexts() {
  // Controls with no entry, or whose firmware condition fails, leave every box as it was.
  SetHelpHandler([](int panel, int control) {
    if (const HelpEntry* e = FindHelp(panel, control)) ShowEntry(*e);
  });
}

// Reads every panel handle now, so the tooltips go onto the panels as loaded when this runs.
void InstallToolTips() {
  for (const ToolTip& t : kToolTips)
    SetCtrlToolTipAttribute(*t.panel, t.control, ATTR_TOOLTIP_TEXT, t.text);
}

// A left or right click on the first box hides both main boxes; any other event is ignored.
int CC_HelpText1(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK) HideMainBoxes();
  return 0;
}

// Same as CC_HelpText1 for the second box: a click on either box clears both.
int CC_HelpText2(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK) HideMainBoxes();
  return 0;
}

// The connect panel's box hides only itself, since the main boxes are on another panel.
int CC_HelpText3(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK)
    SetCtrlAttribute(Session().pConn, CONN_HELP, ATTR_VISIBLE, 0);
  return 0;
}

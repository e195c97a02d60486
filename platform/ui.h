// User-interface services: panels and controls addressed by a panel handle
// and a control number, callbacks with events, graphs, popups.
//
// The application never sees a toolkit type.  Panels are loaded by number
// from the resource file (see resources/README.md for its format); every
// control there names its callback, which the application registers by name
// with RegisterCallback before it loads the panels.
//
// Values: numeric controls, rings (the value of the selected item), toggles,
// check boxes, radio buttons, switches, sliders and LEDs hold a number;
// text controls, text messages and text boxes hold a text.
//
// Implemented over Qt 6 Widgets in platform/qt/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// ---- Events (the codes callers compare with) -------------------------------
constexpr int EVENT_COMMIT = 1;
constexpr int EVENT_VAL_CHANGED = 2;
constexpr int EVENT_LEFT_CLICK = 3;
constexpr int EVENT_RIGHT_CLICK = 5;
constexpr int EVENT_RIGHT_DOUBLE_CLICK = 6;
constexpr int EVENT_KEYPRESS = 7;
constexpr int EVENT_CLOSE = 11;

// Control callback: (panel, control, event, callback data, event data 1, 2).
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
// Panel callback: (panel, event, callback data, event data 1, 2).
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);

// Binds callback names used in the resource file to functions.  Names not
// registered leave the control without a callback.
void RegisterCallback(const char* name, CtrlCallbackPtr fn);
void RegisterPanelCallback(const char* name, PanelCallbackPtr fn);

// Told after every control event the operator (or a script) caused, once
// the control's callback has returned: the application learns of any edit
// in one place, whatever callback the control has.  nullptr removes it.
using CtrlEventObserverPtr = void (*)(int panel, int control, int event);
void SetCtrlEventObserver(CtrlEventObserverPtr fn);

// ---- Attributes -------------------------------------------------------------
enum UiAttribute : int {
  ATTR_DIMMED = 1,          // int 0/1
  ATTR_VISIBLE,             // int 0/1
  ATTR_LEFT,                // int, pixels in the parent's coordinates
  ATTR_TOP,                 // int
  ATTR_WIDTH,               // int
  ATTR_HEIGHT,              // int
  ATTR_TEXT_BGCOLOR,        // int 0xRRGGBB
  ATTR_TEXT_COLOR,          // int 0xRRGGBB
  ATTR_TEXT_FONT,           // text
  ATTR_TEXT_POINT_SIZE,     // int
  ATTR_TEXT_BOLD,           // int 0/1
  ATTR_PRECISION,           // int, decimal places of a numeric control
  ATTR_ON_TEXT,             // text, two-position switch
  ATTR_OFF_TEXT,            // text, two-position switch
  ATTR_LABEL_TEXT,          // text
  ATTR_FRAME_COLOR,         // int 0xRRGGBB (decorations: the fill colour)
  ATTR_TOOLTIP_TEXT,        // text
  ATTR_WINDOW_ZOOM,         // panels only: VAL_MAXIMIZE or VAL_NO_ZOOM
  ATTR_TRACE_COLOR,         // SetTraceAttribute only: int 0xRRGGBB
  // text: marks a control for the operator's attention, with an orange
  // frame; the text follows its tooltip on a line of its own and is its
  // accessible description.  "" removes the mark.
  ATTR_MARK_TEXT,
};

constexpr int VAL_NO_ZOOM = 0;
constexpr int VAL_MAXIMIZE = 1;
constexpr int VAL_AUTO_CENTER = -32768;  // SetPanelPos: centre on the screen

// Colours 0xRRGGBB.
constexpr int VAL_RED = 0xFF0000;
constexpr int VAL_GREEN = 0x00FF00;
constexpr int VAL_DK_GREEN = 0x008000;
constexpr int VAL_BLACK = 0x000000;
constexpr int VAL_WHITE = 0xFFFFFF;

// ---- Panels -----------------------------------------------------------------
// Loads panel `resourceId` from `file` as a child of `parent` (0 = top level).
// Returns a positive handle, or a negative code when the file cannot be read
// or holds no such panel.
int LoadPanel(int parent, const char* file, int resourceId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int SetPanelPos(int panel, int top, int left);
int SetPanelSize(int panel, int height, int width);
int GetPanelAttribute(int panel, int attribute, int* value);
int SetPanelAttribute(int panel, int attribute, int value);
int SetActivePanel(int panel);
int SetActiveCtrl(int panel, int control);

// ---- Controls ---------------------------------------------------------------
int SetCtrlValNumber(int panel, int control, double value);
int SetCtrlValText(int panel, int control, const char* text);
int GetCtrlValNumber(int panel, int control, double* value);
int GetCtrlValText(int panel, int control, std::string* text);

inline int SetCtrlVal(int panel, int control, const char* text) {
  return SetCtrlValText(panel, control, text);
}
template <class T>
  requires std::is_arithmetic_v<T>
int SetCtrlVal(int panel, int control, T value) {
  return SetCtrlValNumber(panel, control, static_cast<double>(value));
}
inline int GetCtrlVal(int panel, int control, std::string* text) {
  return GetCtrlValText(panel, control, text);
}
// The 64-bit integer of a control value: truncated toward zero, held to the
// 64-bit range; a value that is no number (NaN) reads as 0.
std::int64_t CtrlValToInteger(double v);
// Reads a number into an integer or real of the caller's type.  Integers
// take the value truncated toward zero and wrapped to the type's width, as a
// C cast of a 64-bit integer would.
template <class T>
  requires std::is_arithmetic_v<T>
int GetCtrlVal(int panel, int control, T* value) {
  double v = 0;
  int r = GetCtrlValNumber(panel, control, &v);
  if constexpr (std::is_floating_point_v<T>)
    *value = static_cast<T>(v);
  else
    *value = static_cast<T>(CtrlValToInteger(v));
  return r;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* text);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string* text);
int SetCtrlToolTipAttribute(int panel, int control, int attribute, const char* text);
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width);

// Adds a text message without label at (top, left); returns its control number.
constexpr int CTRL_TEXT_MSG = 1;
int NewCtrl(int panel, int kind, const char* label, int top, int left);

// Ring items are (label, value) pairs; index -1 appends.
int InsertListItem(int panel, int control, int index, const char* label, int value);
int ReplaceListItem(int panel, int control, int index, const char* label, int value);
int GetNumListItems(int panel, int control, int* count);
// Deletes `count` items from index on; count -1 deletes all from index on.
int DeleteListItem(int panel, int control, int index, int count);

// Text boxes: replaced whole, or one line (0-based) at a time.
int ResetTextBox(int panel, int control, const char* text);
int ReplaceTextBoxLine(int panel, int control, int line, const char* text);

// Shows a bitmap in a picture control; a missing file leaves it empty (<0).
int DisplayImageFile(int panel, int control, const char* file);

// ---- Tables -----------------------------------------------------------------
// A table has the rows and columns its resource gives; cells hold texts and
// are counted from 1.  Cell attributes: ATTR_TEXT_BGCOLOR, ATTR_TEXT_COLOR,
// ATTR_TEXT_BOLD.
int SetTableCellVal(int panel, int control, int row, int column, const char* text);
int GetTableCellVal(int panel, int control, int row, int column, std::string* text);
int SetTableCellAttribute(int panel, int control, int row, int column, int attribute, int value);
int GetTableCellAttribute(int panel, int control, int row, int column, int attribute, int* value);

// ---- Graphs -----------------------------------------------------------------
enum PlotStyle : int { VAL_THIN_LINE = 0, VAL_CONNECTED_POINTS = 1, VAL_DOTTED_LINE = 2 };
enum Axis : int { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
enum AxisMode : int { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
constexpr int VAL_DELAYED_DRAW = 0;
constexpr int VAL_IMMEDIATE_DRAW = 1;

// Returns a plot handle (> 0), negative on error.
int PlotXY(int panel, int control, const double* x, const double* y, std::size_t n,
           int plotStyle, int color);
int PlotXY(int panel, int control, const double* x, const std::uint16_t* y, std::size_t n,
           int plotStyle, int color);
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2,
                  int frameColor, int fillColor);
// Strip chart: `count` values, interleaved by trace (the chart's trace count
// and points per screen come from the resource file).
int PlotStripChart(int panel, int control, const double* values, std::size_t count);
// plot -1 deletes every plot; cursors stay.
int DeleteGraphPlot(int panel, int control, int plot, int refresh);
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
// cursor 1..3
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
// trace 1..n of a strip chart
int SetTraceAttribute(int panel, int control, int trace, int attribute, int value);

// ---- Popups -----------------------------------------------------------------
int MessagePopup(const char* title, const char* message);
// 1 yes, 0 no
int ConfirmPopup(const char* title, const char* message);

constexpr int VAL_OK_BUTTON = 0;
constexpr int VAL_SAVE_BUTTON = 1;
constexpr int VAL_SELECT_BUTTON = 2;
constexpr int VAL_LOAD_BUTTON = 3;
constexpr int VAL_NO_FILE_SELECTED = 0;
constexpr int VAL_EXISTING_FILE_SELECTED = 1;
constexpr int VAL_NEW_FILE_SELECTED = 2;
constexpr std::size_t MAX_PATHNAME_LEN = 260;

// pathOut receives the chosen path (at most MAX_PATHNAME_LEN bytes with the
// terminating zero).  A path that would not fit counts as cancelled.
int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                    const char* fileTypeList, const char* title, int buttonKind,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char* pathOut);

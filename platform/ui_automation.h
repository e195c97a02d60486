// Automation of the user interface: what an operator script, a scenario
// test or a screen reader needs beyond the application's own calls.
//
//  - find panels and controls (by resource number, control number or the
//    control's accessible name),
//  - read back every attribute and what each graph shows,
//  - act as the mouse and keyboard would (the same events, in the same order),
//  - answer popups and read the log of popups shown,
//  - snapshot all of it as JSON, and take a screenshot.
//
// The application code never uses this header.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qx::ui {

// ---- Finding things ---------------------------------------------------------
// Handle of the loaded panel with that resource number, or 0.
int panelByResource(int resourceId);
// Panel handle by script name: main, para1, para2, rec, calib, conn; 0 if unknown.
int panelByScriptName(const std::string& name);
// Control by number ("4"), script name ("RUN button") or accessible name
// ("RUN"); an exact match first, then one in any case; 0 if unknown.
int findControl(int panel, const std::string& numberOrName);
std::vector<int> panelHandles();
std::vector<int> controlsOf(int panel);
std::string controlKind(int panel, int control);  // the resource kind: "command", "ring", ...
std::string controlName(int panel, int control);     // the script name: "RUN button"
std::string accessibleName(int panel, int control);  // what a screen reader says: "RUN"
// The item labels of a ring, in order; empty for other controls.
std::vector<std::string> listLabels(int panel, int control);

// ---- Graphs -----------------------------------------------------------------
struct PlotInfo {
  int handle = 0;
  std::string kind;  // "xy", "rect", "strip"
  int color = 0;     // line or frame colour
  int fillColor = -1;
  int style = 0;
  std::vector<double> x, y;  // rect: x = {x1, x2}, y = {y1, y2}; strip: y = values
};
struct GraphInfo {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool xManual = false, yManual = false;
  std::array<std::array<double, 2>, 3> cursors{};  // (x, y) of cursors 1..3
  std::vector<PlotInfo> plots;                      // in drawing order
  std::vector<int> traceColors;                     // strip charts
  int traces = 0, pointsPerScreen = 0;              // strip charts
};
GraphInfo graphInfo(int panel, int control);

// ---- Acting as the operator -------------------------------------------------
// Each call dispatches at once; the operator timeline spaces the events of one
// press in time the way a mouse does.
void leftClick(int panel, int control);   // EVENT_LEFT_CLICK
// Toggles, check boxes, radio buttons and two-position switches flip their
// value and send EVENT_VAL_CHANGED; other controls do nothing here.
void toggleValue(int panel, int control);
void commit(int panel, int control);      // EVENT_COMMIT
void rightClick(int panel, int control);  // EVENT_RIGHT_CLICK
// Rings, numeric fields, sliders: sets the value, EVENT_VAL_CHANGED, then
// EVENT_COMMIT.  Text fields take the text.
void setValue(int panel, int control, const std::string& value);
void keyPress(int panel, int control, int key);  // EVENT_KEYPRESS
void closePanel(int panel);                      // EVENT_CLOSE to the panel callback
void rightDoubleClickPanel(int panel);           // EVENT_RIGHT_DOUBLE_CLICK

// ---- Popups -----------------------------------------------------------------
enum class Answer { Yes, No, Ok, Cancel, File };
// Queued answers are used by the next popups in order.  With none queued, an
// unattended run (script or test) answers with the safe default (OK, no,
// cancel); an attended run shows the real dialog.
void queueAnswer(Answer answer, const std::string& path = {});
void clearAnswers();
void setUnattended(bool on);
struct PopupRecord {
  std::string kind;  // "message", "confirm", "file"
  std::string title, text, answer;
};
const std::vector<PopupRecord>& popupLog();
void clearPopupLog();

// ---- Snapshot and screenshot ------------------------------------------------
std::string snapshotJson();
bool writeSnapshot(const std::string& path);
// The main window (the first top-level panel) as PNG; works offscreen.
bool screenshot(const std::string& pngPath);
// Another shown top-level window, found by its accessible name or its title.
bool screenshotWindow(const std::string& pngPath, const std::string& window);

}  // namespace qx::ui

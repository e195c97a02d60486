// Marks of unsent edits on the parameter controls.
#include "params/sync_marks.h"

#include <array>

#include "com232/sensor_context.h"
#include "params/panel_values.h"
#include "params/para_fields.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// A parameter control and the fields it shows (the V-THD slider shows the
// fixed or the automatic threshold, by the mode ring).
struct ParameterControl {
  const std::int32_t* panel;
  int control;
  std::array<const char*, 2> keys;
};

const std::array<ParameterControl, 24> kControls = {{
    {&Session().pPA, MAIN_EBEG, {"Eval-Begin", nullptr}},
    {&Session().pPA, MAIN_EEND, {"Eval-End", nullptr}},
    {&Session().pPara1, PARA1_POLARITY, {"Polarity", nullptr}},
    {&Session().pPara1, PARA1_OUTMODE, {"Digital-Out-Mode", nullptr}},
    {&Session().pPara1, PARA1_EVALMODE, {"Eval-Mode", nullptr}},
    {&Session().pPara1, PARA1_TOL_HIGH, {"Upper-Tolerance", nullptr}},
    {&Session().pPara1, PARA1_TOL_LOW, {"Lower-Tolerance", nullptr}},
    {&Session().pPara1, PARA1_AVERAGE, {"Average", nullptr}},
    {&Session().pPara1, PARA1_ANAMODE, {"Analog-Out-Mode", nullptr}},
    {&Session().pPara1, PARA1_ZOOMMODE, {"Analog-Zoom-Mode", nullptr}},
    {&Session().pPara1, PARA1_INTRGMODE, {"Int.Trigger-Mode", nullptr}},
    {&Session().pPara1, PARA1_TRGPIX, {"Trigger-Pixel", nullptr}},
    {&Session().pPara2, PARA2_IN0MODE, {"Ext.Trigger-Mode", nullptr}},
    {&Session().pPara2, PARA2_POWER, {"Power", nullptr}},
    {&Session().pPara2, PARA2_VTHDMODE, {"Video-Thd-Mode", nullptr}},
    {&Session().pPara2, PARA2_TEACHVALUE, {"Teach-Value", nullptr}},
    {&Session().pPara2, PARA2_HWMODE, {"Hardware-Mode", nullptr}},
    {&Session().pPara2, PARA2_FILTER, {"Filter-Type", nullptr}},
    {&Session().pPara2, PARA2_VTHD, {"Video-Thd-Fix", "Video-Thd-Auto"}},
    {&Session().pRec, REC_MODE, {"RS-232-Mode", nullptr}},
    {&Session().pConn, CONN_BAUD, {"RS-232-Baudrate", nullptr}},
    {&Session().pCalib, CALIB_OPMODE, {"CCD-Operation-Mode", nullptr}},
    {&Session().pCalib, CALIB_SLOPE, {"um-Slope", nullptr}},
    {&Session().pCalib, CALIB_OFFSET, {"um-Offset", nullptr}},
}};

// What the sensor held at the last exchange of each set, in the form the
// panels give it (read back through ReadPanelValues), so that a value the
// panels cannot show exactly is no difference by itself.
ParameterRecord sensor_sets{};
std::array<bool, 2> known{};   // a set has been exchanged with this sensor
std::array<bool, 2> read{};    // read in the GET now under way
ParameterRecord before_send{};   // sensor_sets as they were before the last SEND of each set
std::array<bool, 2> known_before_send{};

bool Differs(const ParameterControl& c, const ParameterRecord& shown) {
  for (const char* key : c.keys) {
    const ParaField* f = key ? FindParaField(key) : nullptr;
    if (f && known[f->set] && FieldValue(*f, shown) != FieldValue(*f, sensor_sets)) return true;
  }
  return false;
}

// The record as SEND would take it from the panels now.
ParameterRecord PanelsNow(const ParameterRecord& base) {
  ParameterRecord shown = base;
  ReadPanelValues(shown);
  return shown;
}

}  // namespace

void InitSyncMarks() {
  known = {};
  known_before_send = {};
  read = {};
}

void SyncMarksAfterEvent(int, int, int event) {
  if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT) RefreshSyncMarks();
}

void RefreshSyncMarks() {
  if (Session().pPA <= 0) return;
  const ParameterRecord shown = PanelsNow(sensor_sets);
  for (const ParameterControl& c : kControls)
    SetCtrlAttribute(*c.panel, c.control, ATTR_MARK_TEXT, Differs(c, shown) ? kUnsentMarkText : "");
}

void NoteSetRead(std::uint16_t set) { read[set == 0 ? 0 : 1] = true; }

void NoteSetsShown() {
  const ParameterRecord shown = PanelsNow(Sensor().parameter);
  for (std::uint16_t set : {0, 1}) {
    if (!read[set]) continue;
    CopyParaSet(set, shown, sensor_sets);
    known[set] = true;
  }
  read = {};
  RefreshSyncMarks();
}

void ForgetSetsRead() { read = {}; }

void NoteSetSent(std::uint16_t set, const ParameterRecord& record) {
  const std::uint16_t s = set == 0 ? 0 : 1;
  CopyParaSet(s, sensor_sets, before_send);
  known_before_send[s] = known[s];
  CopyParaSet(s, record, sensor_sets);
  known[s] = true;
  RefreshSyncMarks();
}

bool SetBeforeLastSend(std::uint16_t set, ParameterRecord* held) {
  const std::uint16_t s = set == 0 ? 0 : 1;
  if (known_before_send[s]) *held = before_send;
  return known_before_send[s];
}

void NoteSensorCalibration() {
  if (!known[1]) return;
  const ParameterRecord shown = PanelsNow(sensor_sets);
  sensor_sets.um_Slope = shown.um_Slope;
  sensor_sets.um_Offset = shown.um_Offset;
  RefreshSyncMarks();
}

void ForgetSensorSets() {
  known = {};
  known_before_send = {};
  read = {};
  RefreshSyncMarks();
}

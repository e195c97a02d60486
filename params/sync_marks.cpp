// Marks of unsent edits on the parameter controls.
#include "params/sync_marks.h"

#include <array>

#include "com232/sensor_context.h"
#include "params/panel_values.h"
#include "com232/parameter_fields.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

ExchangedSets& Sets() { return Sensor().exchanged; }


// A field counts as changed only while its set is known, so at start-up and after ForgetSensorSets
// no control is marked.
bool Differs(const ParaField& f, const ParameterRecord& shown) {
  return Sets().known[f.set] && FieldValue(f, shown) != FieldValue(f, Sets().sensor_sets);
}

// The record as SEND would take it from the panels now.
ParameterRecord PanelsNow(const ParameterRecord& base) {
  // Starting from base keeps fields no panel shows equal to base, so they never compare as
  // changed.
  ParameterRecord shown = base;
  ReadPanelValues(shown);
  return shown;
}

}  // namespace

void InitSyncMarks() {
  Sets().known = {};
  Sets().known_before_send = {};
  Sets().read = {};
}

void SyncMarksAfterEvent(int, int, int event) {
  if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT) RefreshSyncMarks();
}

void RefreshSyncMarks() {
  if (Session().pPA <= 0) return;
  const ParameterRecord shown = PanelsNow(Sets().sensor_sets);
  // A control is marked when any field it shows differs (the V-THD slider
  // shows the fixed and the automatic threshold, one after the other in the table).
  const auto& fields = ParaFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ParaField& f = fields[i];
    if (f.panel == ParaPanel::None) continue;
    bool differs = Differs(f, shown);
    // Fields of one control on one panel must be next to each other in the table; this loop folds
    // them into one mark, so V-THD is marked when either its fixed or its automatic threshold
    // differs.
    while (i + 1 < fields.size() && fields[i + 1].control == f.control && fields[i + 1].panel == f.panel)
      differs = Differs(fields[++i], shown) || differs;
    SetCtrlAttribute(PanelOf(f.panel), f.control, ATTR_MARK_TEXT, differs ? kUnsentMarkText : "");
  }
}

// Any set number other than 0 is noted as set 1.
void NoteSetRead(std::uint16_t set) { Sets().read[set == 0 ? 0 : 1] = true; }

void NoteSetsShown() {
  const ParameterRecord shown = PanelsNow(Sensor().parameter);
  for (std::uint16_t set : {0, 1}) {
    if (!Sets().read[set]) continue;
    // Only the sets read since ForgetSetsRead are copied; the other set keeps what was last
    // exchanged.
    CopyParaSet(set, shown, Sets().sensor_sets);
    Sets().known[set] = true;
  }
  // Cleared so that a later panel fill without a GET does not count these sets again.
  Sets().read = {};
  RefreshSyncMarks();
}

void ForgetSetsRead() { Sets().read = {}; }

void NoteSetSent(std::uint16_t set, const ParameterRecord& record) {
  const std::uint16_t s = set == 0 ? 0 : 1;
  // The old knowledge is saved before it is overwritten, for SetBeforeLastSend.
  CopyParaSet(s, Sets().sensor_sets, Sets().before_send);
  Sets().known_before_send[s] = Sets().known[s];
  CopyParaSet(s, record, Sets().sensor_sets);
  Sets().known[s] = true;
  RefreshSyncMarks();
}

bool SetBeforeLastSend(std::uint16_t set, ParameterRecord* held) {
  const std::uint16_t s = set == 0 ? 0 : 1;
  // When the set was unknown before the send, held is left untouched.
  if (Sets().known_before_send[s]) *held = Sets().before_send;
  return Sets().known_before_send[s];
}

void NoteSensorCalibration() {
  // Slope and offset are only taken over while set 1 is known; the other fields of sensor_sets
  // stay.
  if (!Sets().known[1]) return;
  const ParameterRecord shown = PanelsNow(Sets().sensor_sets);
  Sets().sensor_sets.um_Slope = shown.um_Slope;
  Sets().sensor_sets.um_Offset = shown.um_Offset;
  RefreshSyncMarks();
}

void ForgetSensorSets() {
  Sets().known = {};
  Sets().known_before_send = {};
  Sets().read = {};
  RefreshSyncMarks();
}

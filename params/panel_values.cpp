// The record as the panels show it.
#include "params/panel_values.h"

#include <cmath>

#include "com232/parameter_fields.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

std::uint16_t ReadU16(int panel, int control) {
  std::uint16_t v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}

// The value is cut toward zero and then cut to its low 32 bits. Example: -1.7 gives -1, which
// becomes 0xFFFFFFFF.
std::uint32_t WordFromReal(double v) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(v)));
}

}  // namespace

// Example: a slope of 1.5 gives 1536, and 0.0009 gives 0.
std::uint32_t SlopeWordFromField(double slope) { return WordFromReal(1024.0 * slope); }
std::uint32_t OffsetWordFromField(double offset) { return WordFromReal(YOFFSET + offset); }

std::int32_t PanelOf(ParaPanel panel) {
  switch (panel) {
    // Each panel enum maps to the session's panel handle; None and any other value give 0.
    case ParaPanel::Main: return Session().pPA;
    case ParaPanel::Para1: return Session().pPara1;
    case ParaPanel::Para2: return Session().pPara2;
    case ParaPanel::Recorder: return Session().pRec;
    case ParaPanel::Connection: return Session().pConn;
    case ParaPanel::Calibration: return Session().pCalib;
    case ParaPanel::None: break;
  }
  return 0;
}

void ReadPanelValues(ParameterRecord& p) {
  for (const ParaField& f : ParaFields()) {
    // Fields with no control keep the value already in the record.
    if (f.panel == ParaPanel::None) continue;
    const std::int32_t panel = PanelOf(f.panel);
    if (f.wide) {
      float shown = 0;
      // Slope and offset controls are read as float and turned back into record words.
      GetCtrlVal(panel, f.control, &shown);
      p.*f.wide = f.wide == &ParameterRecord::um_Slope ? SlopeWordFromField(shown) : OffsetWordFromField(shown);
    } else if (f.narrow == &ParameterRecord::Video_Thd_Fix || f.narrow == &ParameterRecord::Video_Thd_Auto) {
      // One slider shows the threshold of the mode read before it.
      const bool fixed = f.narrow == &ParameterRecord::Video_Thd_Fix;
      // Video-Thd-Mode comes earlier in the field table, so p already holds the panel's mode here.
      // Example: with mode 1, the slider value goes to Video_Thd_Auto and Video_Thd_Fix keeps its
      // record value.
      if (fixed == (p.Video_Thd_Mode == 0)) p.*f.narrow = ReadU16(panel, f.control);
    } else {
      p.*f.narrow = ReadU16(panel, f.control);
    }
  }
}

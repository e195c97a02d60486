// GET and SEND with the sensor or a parameter file.
#include "params/transfer.h"

#include <array>

#include "com232/frames.h"
#include "com232/handshake.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/loop_slots.h"
#include "display/threshold.h"
#include "com232/parameter_fields.h"
#include "params/para_file.h"
#include "params/param_audit.h"
#include "params/parameter_panels.h"
#include "params/sync_marks.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/sensor_buttons.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/transfer_target.h"
#include "shell/waiting.h"


namespace {

bool last_transfer_ok = false;

constexpr double kSetPause = 0.1;
constexpr double kDummyPause = 0.05;

// Waits for a command reply; true when it came in time.
bool WaitCommandReply() { return AwaitReply(Timer()) == ReplyOutcome::Reply; }

// The file dialog of SEND and GET; true with para_pathname set.
int ChooseParameterFile(const char* title, int buttonKind) {
  std::array<char, MAX_PATHNAME_LEN> path{};
  int chosen = FileSelectPopup(Session().proj_dir.c_str(), "M-OPT-PARA.ini", "*.ini", title, buttonKind, 0, 1,
                               1, 1, path.data());
  if (chosen != VAL_NO_FILE_SELECTED) Session().para_pathname = path.data();
  return chosen;
}

void SendToFile() {
  int chosen = ChooseParameterFile("M-OPT-QX-Series Parameter File", VAL_OK_BUTTON);
  if (chosen == VAL_NO_FILE_SELECTED) {
    Show(Outcome::ParameterSaveFailed);
    return;
  }
  bool exists = GetFileInfo(Session().para_pathname.c_str(), nullptr) == 1;
  if (exists && !ConfirmPopup("ATTENTION!", "Parameter-File already exists - overwrite ?")) {
    Show(Outcome::ParameterNotSaved);
    return;
  }
  // A write that fails must not be reported as saved.
  bool written = SendParaToFileI(Sensor().parameter, Session().para_pathname.c_str()) >= 0;
  Show(written ? Outcome::ParameterSaved : Outcome::ParameterSaveFailed);
}

// The switch callbacks share one rule: on turns the others off; off falls back to RAM.
void SelectTarget(int control, std::int32_t code) {
  int on = 0;
  GetCtrlVal(Session().pPA, control, &on);
  if (on) {
    Session().target = code;
    for (int other : {MAIN_RAM, MAIN_EEPROM, MAIN_FILE})
      if (other != control) SetCtrlVal(Session().pPA, other, 0);
  } else {
    SelectRamTarget();
  }
}

}  // namespace

namespace {

// A reply that did not come: the lost line named, or the time-out.
void NoteReplyMissing() {
  if (ConnectionLost())
    Note(Outcome::ConnectionLost, LinePortText());
  else
    Note(Outcome::ReplyTimeout);
}

// Steps 2 to 5 of PushGET: command 2 (RAM) or 4 (EEPROM) with the set as
// the record holds it, and the reply into the record.  True when it came.
bool ExchangeGET(std::uint16_t source, std::uint16_t set) {
  Sensor().parameter.cmd = source == RAM ? 2 : 4;
  CopyVarsToPP(set);
  if (SendCommand(Sensor().parameter.cmd, set, Sensor().pp.data())) Show(Outcome::WaitingForParameterFrame);
  const bool received = WaitCommandReply();
  if (received) {
    CopyPPtoVars(set);
    Note(Outcome::ParameterFrameReceived);
  } else {
    NoteReplyMissing();
    if (ConnectionLost()) DimmButtons(1);
  }
  return received;
}

}  // namespace

void PushGET(std::uint16_t source, std::uint16_t set) {
  bool received = false;
  if (source != DATFILE) {
    if (set == 0) ForgetSetsRead();
    received = ExchangeGET(source, set);
    if (received) NoteSetRead(set);
  }
  last_transfer_ok = received || source == DATFILE;
  if ((set == 1 && received) || source == DATFILE) {
    if (source != DATFILE && Sensor().parameter.Video_Thd_Mode == 1) {
      ShowVideoGraph();
      GetEEThreshold();
      Displays().thdArrayDYN = Sensor().thdArrayEE;
    }
    SetPanelValues();
    if (source != DATFILE) NoteSetsShown();
  }
  if (source != DATFILE) ShowStatus();
}

void PushSEND(std::uint16_t targetCode, std::uint16_t set) {
  ForgetSetsRead();
  Sensor().parameter.sync = 0x55;
  Sensor().parameter.arg = set;
  Sensor().parameter.cmd = targetCode == EEPROM ? 3 : 1;
  CopyVarsToPP(set);
  DropReceived();
  if (SendCommand(Sensor().parameter.cmd, set, Sensor().pp.data(), false))
    Show(set == 0 ? Outcome::TransmittingSet0 : Outcome::TransmittingSet1);
  last_transfer_ok = WaitCommandReply();
  if (last_transfer_ok) Note(Outcome::TransmissionOk);
  else NoteReplyMissing();
  ShowStatus();
  if (last_transfer_ok) NoteSetSent(set, Sensor().parameter);
  if (!last_transfer_ok && ConnectionLost()) DimmButtons(1);
}

bool LastTransferOk() { return last_transfer_ok; }

bool PullSensorSet(std::uint16_t source, std::uint16_t set, ParameterRecord& into) {
  // The exchange works on the record and its band lines; they are put back
  // as they were, so the panels' record and what SEND would send stay.
  const ParameterRecord keep = Sensor().parameter;
  const auto ref = Sensor().REFArray, up = Sensor().upTHDArray, lo = Sensor().loTHDArray;
  last_transfer_ok = ExchangeGET(source == EEPROM ? EEPROM : RAM, set);
  if (last_transfer_ok) CopyParaSet(set == 0 ? 0 : 1, Sensor().parameter, into);
  Sensor().parameter = keep;
  Sensor().REFArray = ref;
  Sensor().upTHDArray = up;
  Sensor().loTHDArray = lo;
  ShowStatus();
  return last_transfer_ok;
}

int CC_BTNSend(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return ShowHelp(panel, control), 0;
  if (event != EVENT_COMMIT) return 0;
  Show(Outcome::Transmitting);
  GetPanelValues();
  if (Session().target == DATFILE) {
    SendToFile();
    return 0;
  }
  RunBetweenExchanges(LoopSlot::Send, [] {
    PushSEND(static_cast<std::uint16_t>(Session().target), 0);
    Delay(kSetPause);
    PushSEND(static_cast<std::uint16_t>(Session().target), 1);
    AuditParameterSend(Session().target, LastTransferOk());
  });
  return 0;
}

int CC_BTNGet(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) return ShowHelp(panel, control), 0;
  if (event == EVENT_LEFT_CLICK) {
    Session().stop_flag = 1;
    if (Session().target != DATFILE) {
      WriteDummyFrame(Sensor().rs232port);
      Delay(kDummyPause);
    }
    return 0;
  }
  if (event != EVENT_COMMIT) return 0;
  if (Session().target == DATFILE) {
    if (ChooseParameterFile("M-OPT-QX-Series-Parameter-File", VAL_LOAD_BUTTON) ==
        VAL_NO_FILE_SELECTED) {
      Show(Outcome::ParameterNotRead);
      return 0;
    }
    // A file that cannot be read is not reported as read: nothing changed.
    if (ReadParaFromFileI(Sensor().parameter, Session().para_pathname.c_str()) < 0) {
      Show(Outcome::ParameterNotRead);
      return 0;
    }
    Show(Outcome::ParameterRead);
  }
  auto source = static_cast<std::uint16_t>(Session().target);
  PushGET(source, 0);
  Delay(kSetPause);
  PushGET(source, 1);
  Delay(kSetPause);
  return 0;
}

int CC_RBTRam(int, int control, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) SelectTarget(control, RAM);
  return 0;
}

int CC_RBTEeprom(int, int control, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) SelectTarget(control, EEPROM);
  return 0;
}

int CC_RBTFile(int, int control, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) SelectTarget(control, DATFILE);
  return 0;
}

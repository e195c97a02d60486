// Outcomes to texts, and the status fields (status.h).
#include "shell/status.h"

#include <array>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"

namespace {

// Which status fields an outcome's text goes to: the main panel's alone, or both the main and the
// connection panel's.
enum class Field : std::uint8_t { Main, Both };

// One row of the status table: fixed text before and after the caller's detail. For example,
// XFlashPageWritten with detail "5" gives "X-FLASH-write OK: PAGE5 ...", with no space added
// between the parts.
struct Wording {
  Outcome outcome;
  const char* text;  // the text, or what comes before the detail
  const char* after = "";  // what comes after the detail
  // Rows that name no field go to the main field only; the link set-up outcomes name Both.
  Field field = Field::Main;
};

// Every status text of the program.  The three time-out texts differ on
// purpose: each is what operators, their scripts and their manuals know
// from the place it appears.
constexpr std::array kWordings = {
    Wording{Outcome::ReplyTimeout, "Timeout-RS-232..."},
    Wording{Outcome::LineTimeout, "Timeout RS232-Line!"},
    Wording{Outcome::LoopTimedOut, "Timeout RS232 Line!"},
    Wording{Outcome::LineOk, "Line Ok!"},
    Wording{Outcome::ConnectionLost, "Connection lost on ", "", Field::Both},
    Wording{Outcome::DummyFrameWritten, "Writing RS-232 dummy frame ok!"},
    Wording{Outcome::DummyFrameFailed, "Error transmit dummy frame!"},
    Wording{Outcome::EchoOk, "Echo Check - Line Ok!"},
    Wording{Outcome::EchoNotSynced, "read error - not sync byte 0xAA!"},
    Wording{Outcome::WaitingForFirmware, "Waiting for firmware info ...", "", Field::Both},
    Wording{Outcome::SensorIdentity, ""},
    Wording{Outcome::WaitingForBlock0, "Waiting for Data[64] Block 0 ..."},
    Wording{Outcome::WaitingForBlock1, "Waiting for Data[64] Block 1 ..."},
    Wording{Outcome::WaitingForBlock2, "Waiting for Data[64] Block 2 ..."},
    Wording{Outcome::WaitingForBlock3, "Waiting for Data[64] Block 3 ..."},
    Wording{Outcome::WaitingForBlockX, "Waiting for Data[64] Block x ..."},
    Wording{Outcome::BlockReceived, "Data[64] block received!"},
    Wording{Outcome::BlockTooLong, "More than 64 data-words !"},
    Wording{Outcome::BlockTimeout, "Timeout-RS-232 while reading 64 data-words!"},
    Wording{Outcome::Transmitting, "Transmit..."},
    Wording{Outcome::TransmittingSet0, "Transmit para0 - Line Ok!"},
    Wording{Outcome::TransmittingSet1, "Transmit para1 - Line Ok!"},
    Wording{Outcome::TransmissionOk, "Transmission successful - Line Ok!"},
    Wording{Outcome::WaitingForParameterFrame, "Waiting for parameter-frame ..."},
    Wording{Outcome::ParameterFrameReceived, "Parameter-frame received! - Line Ok!"},
    Wording{Outcome::ParameterRead, "Parameter read from file!"},
    Wording{Outcome::ParameterNotRead, "Parameter not read from file!"},
    Wording{Outcome::ParameterSaved, "Parameter saved to file!"},
    Wording{Outcome::ParameterNotSaved, "Parameter not saved to file!"},
    Wording{Outcome::ParameterSaveFailed, "Parameter saving to file failed!"},
    Wording{Outcome::Teaching, "New setpoint value teached!"},
    Wording{Outcome::DataTransferStopped, "Data-Transfer Stopped!"},
    Wording{Outcome::ResetWaiting, "Reset Max/Min values..."},
    Wording{Outcome::ResetOk, "Reset of analog-output Max/Min OK!"},
    Wording{Outcome::ThresholdSaved, "Auto video-threshold saved in EEPROM!"},
    Wording{Outcome::Exported, "Exported: "},
    Wording{Outcome::CalibrationStarting, "Starting calibration..."},
    Wording{Outcome::CalibrationActivated, "Calibration activated!"},
    Wording{Outcome::CalibrationSaving, "Save calibration values..."},
    Wording{Outcome::CalibrationSaved, "New Calibration values in activated in RAM!"},
    Wording{Outcome::CalibrationStopped, "Calibration stopped successfully!"},
    Wording{Outcome::SamePixelValue, "Same pixel value for both objects - repeat STEP 1 or STEP 2!"},
    Wording{Outcome::LinFileRefused, "Linearisation file refused - nothing sent!"},
    Wording{Outcome::XFlashClearing, "clearing X-FLASH..."},
    Wording{Outcome::XFlashCleared, "X-FLASH-cleared!"},
    Wording{Outcome::XFlashPageWritten, "X-FLASH-write OK: PAGE", " ..."},
    Wording{Outcome::XFlashWritten, "X-FLASH Data successfully written!"},
    Wording{Outcome::XFlashFailed, "X-FLASH write failed: ", " unanswered!"},
    Wording{Outcome::RecorderActive, "Data-Recorder active!   Sample: "},
    Wording{Outcome::RecorderCompleted, "Data-Recorder completed successfully!"},
    Wording{Outcome::RecorderTimeout, "Data-Recorder error - rs232 timeout!"},
    Wording{Outcome::RecorderStopped, "Data-Recorder stopped!"},
    Wording{Outcome::RecorderWriteFailed, "Data-Recorder error - record file write failed!"},
    Wording{Outcome::RecorderCannotOverwrite, "Data-Recorder error - cannot overwrite record file!"},
    Wording{Outcome::Connecting, "Connecting ..."},
    Wording{Outcome::InitPort, "Init RS-232-COM-Port ...", "", Field::Both},
    Wording{Outcome::InitOk, "RS232-Init successful!", "", Field::Both},
    Wording{Outcome::ComError, "", "", Field::Both},
    Wording{Outcome::NoFirmwareInfo, "Error reading firmware-info!", "", Field::Both},
    Wording{Outcome::NoHardwareInfo, "Error reading HARDWARE-info!", "", Field::Both},
    Wording{Outcome::OldHardware, "Please use M-OPT-QX-Vizoz Version 3.0x !", "", Field::Both},
    Wording{Outcome::OldFirmware, "Please use M-OPT-QX-Vizoz Version newer than V3.16 !", "", Field::Both},
    Wording{Outcome::BaudChanging, "Try to change baudrate...", "", Field::Both},
    Wording{Outcome::BaudChangeOk, "Baudrate-change OK!", "", Field::Both},
    Wording{Outcome::BaudChangeTimeout, "Timeout: changing RS-232-baudrate...", "", Field::Both},
    Wording{Outcome::Capturing, "Capturing the line into "},
    Wording{Outcome::CaptureEnded, "Capture ended: "},
    Wording{Outcome::CaptureRefused, "The capture is refused: "},
    Wording{Outcome::CaptureStopped, ""},
    Wording{Outcome::Replaying, "Replaying the capture "},
    Wording{Outcome::CaptureClosedAnswering, "The capture is closed; the sensor answers again. "},
    Wording{Outcome::CaptureClosedSilent, "The capture is closed; the sensor does not answer: "},
    Wording{Outcome::ReplayMiss, "Replay: "},
    Wording{Outcome::ReplayPaused, "Replay paused"},
    Wording{Outcome::ReplayGoesOn, "Replay goes on"},
    Wording{Outcome::NoCycleBefore, "No cycle before this one to step back to"},
    Wording{Outcome::StationProfileRefused, "Station profile refused!"},
    Wording{Outcome::StationReadTimeout, "Timeout-RS-232... (", ")"},
    Wording{Outcome::StationNotRestored, "Station not restored!"},
    Wording{Outcome::StationRestored, "Station restored!"},
    Wording{Outcome::StationRestoredInPart, "Station restored in part only!"},
    Wording{Outcome::StationAsProfile, "As the station profile."},
    Wording{Outcome::StationDiffers, "Sensor differs from the station profile!"},
    Wording{Outcome::StationProfileSaved, "Station profile saved!"},
    Wording{Outcome::StationProfileNotSaved, "Station profile not saved!"},
};

// The table is in the enumeration's order, so an outcome finds its wording
// by index; a wording out of place fails the build.
constexpr bool InOrder() {
  // Each row's outcome must equal its index, which is what lets WordingOf index the table directly
  // instead of searching it.
  for (std::size_t i = 0; i < kWordings.size(); ++i)
    if (static_cast<std::size_t>(kWordings[i].outcome) != i) return false;
  // The size check catches outcomes missing from the end, which the index check alone would let
  // pass; it takes StationProfileNotSaved as the last enumerator.
  return kWordings.size() == static_cast<std::size_t>(Outcome::StationProfileNotSaved) + 1;
}
// Evaluated at compile time, so a reordered, missing or extra row stops the build instead of
// showing the wrong text at run time.
static_assert(InOrder(), "kWordings must list every outcome once, in the enumeration's order");

// Indexes the table directly, which is valid because the static_assert ties each enumerator to its
// own row.
const Wording& WordingOf(Outcome outcome) { return kWordings[static_cast<std::size_t>(outcome)]; }

// Lets std::string texts go to SetCtrlVal as C strings.
void SetCtrlText(int panel, int control, const std::string& text) { SetCtrlVal(panel, control, text.c_str()); }

// The main field gets every text; the connection panel's field gets it only for Field::Both.
void ShowIn(Field field, const std::string& text) {
  SetCtrlText(Session().pPA, MAIN_STATUS, text);
  if (field == Field::Both) SetCtrlText(Session().pConn, CONN_STATUS, text);
}

}  // namespace

std::string TextOf(Outcome outcome, std::string_view detail) {
  const Wording& w = WordingOf(outcome);
  // The fixed text comes first, then the detail, then the text that follows it. For example,
  // ConnectionLost with "COM3" gives "Connection lost on COM3", and an empty detail just joins the
  // fixed parts. TextOf never shortens the text.
  std::string text = w.text;
  text.append(detail);
  text += w.after;
  return text;
}

void Note(Outcome outcome, std::string_view detail) {
  // Only the kept copy is cut, to its first kStatusMax (72) characters; a shorter text is kept
  // whole.
  Session().szStatus = TextOf(outcome, detail).substr(0, kStatusMax);
}

void Report(Outcome outcome, std::string_view detail) {
  // The text is stored first and the stored, cut text is shown, so the field displays exactly what
  // szStatus holds.
  Note(outcome, detail);
  ShowIn(WordingOf(outcome).field, Session().szStatus);
}

// Shows the full, uncut text and leaves szStatus untouched, so a later ShowStatus brings back the
// last result.
void Show(Outcome outcome, std::string_view detail) { ShowIn(WordingOf(outcome).field, TextOf(outcome, detail)); }

// Writes to the main field only, whichever field the outcome that set szStatus belongs to.
void ShowStatus() { ShowIn(Field::Main, Session().szStatus); }

// Writes szStatus to the connection panel too, whichever field its outcome names.
void ShowStatusBoth() { ShowIn(Field::Both, Session().szStatus); }

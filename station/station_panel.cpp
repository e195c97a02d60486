// The station buttons and the check on connect.
#include "station/station_panel.h"

#include <array>
#include <functional>
#include <string>

#include "display/loop_slots.h"
#include "params/compare_view.h"
#include "params/parameter_panels.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/link_setup.h"
#include "session/reconnect.h"
#include "session/station_settings.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "station/station_profile.h"
#include "station/station_restore.h"
#include "station/station_sensor.h"

namespace {

constexpr const char* kTitle = "Station profile";
// The most difference rows DifferenceList writes before summing up the rest.
constexpr std::size_t kListedDifferences = 12;

// Shows the outcome on the status line, and also in the compare panel's summary while that panel
// exists.
void Say(Outcome outcome, const std::string& detail = {}) {
  Show(outcome, detail);
  if (Session().pCmp > 0) SetCtrlVal(Session().pCmp, CMP_SUMMARY, TextOf(outcome, detail).c_str());
}

// The profile file the operator chooses; "" when cancelled.
std::string ChooseProfile(int buttonKind) {
  // The dialog opens in the project directory with a default file name. Cancelling returns an
  // empty path.
  std::array<char, MAX_PATHNAME_LEN> path{};
  if (FileSelectPopup(Session().proj_dir.c_str(), "station-profile.ini", "*.ini", kTitle, buttonKind, 0, 1, 1, 1,
                      path.data()) == VAL_NO_FILE_SELECTED)
    return {};
  return path.data();
}

// The station's profile: the one the settings name, else the operator's choice.
bool LoadStationProfile(StationProfile* profile) {
  // The path from the settings is used without asking. The operator is asked only when none is
  // set, and the path is stored only after the file is accepted.
  std::string path = TheStationSettings().profilePath();
  if (path.empty()) path = ChooseProfile(VAL_LOAD_BUTTON);
  if (path.empty()) return false;
  const ProfileReading reading = ReadProfileFile(path);
  if (!reading.ok) {
    // The refusal reason goes into a popup, and the status shows only the outcome.
    const std::string message = "The station profile " + path + " is refused:\n" + reading.reason;
    MessagePopup(kTitle, message.c_str());
    Say(Outcome::StationProfileRefused);
    return false;
  }
  TheStationSettings().setProfilePath(path);
  *profile = reading.profile;
  return true;
}

bool ReadSensor(SensorSetup* setup) {
  std::string failure;
  // On failure, the reason from ReadSensorSetup goes to the status with the read-timeout outcome.
  if (ReadSensorSetup(setup, &failure)) return true;
  Say(Outcome::StationReadTimeout, failure);
  return false;
}

std::string DifferenceList(const StationProfile& profile, const std::vector<StationDifference>& differences) {
  std::string text;
  // Text about a different sensor comes first. Then up to kListedDifferences rows follow: with 15
  // differences, 12 rows are listed, then "... and 3 more".
  if (const std::string other = OtherSensorText(profile); !other.empty()) text += other + "\n\n";
  std::size_t shown = 0;
  for (const auto& d : differences) {
    if (shown++ == kListedDifferences) {
      text += "... and " + std::to_string(differences.size() - kListedDifferences) + " more\n";
      break;
    }
    text += std::string(PartName(d.part)) + " " + d.field + ": sensor " + d.sensor + ", profile " + d.profile + "\n";
  }
  return text;
}

// Writes the profile into the sensor read as `before`. A profile from another sensor needs
// confirmation, or nothing is written. The threshold is written only when it differs and the
// operator confirms that the section is uncovered. A table the sensor is not known to have is
// written only when the operator agrees. The report then goes to a popup.
void Restore(const StationProfile& profile, const SensorSetup& before) {
  const auto differences = CompareStation(profile, before);
  RestoreChoices choices;
  const std::string other = OtherSensorText(profile);
  if (!other.empty()) {
    const std::string question = other + "\n\nRestore the profile into this sensor all the same?";
    if (!ConfirmPopup("ATTENTION!", question.c_str())) {
      Say(Outcome::StationNotRestored);
      return;
    }
    choices.otherSensorConfirmed = true;
  }
  if (PartDiffers(differences, StationPart::Threshold))
    choices.writeThreshold = ConfirmPopup("ATTENTION!", "Laser-Light measureing section must be uncovered!") != 0;
  if (TableOffered(profile, before))
    choices.writeTable = ConfirmPopup(kTitle, "The profile holds a linearisation table that this sensor is not "
                                              "known to have.\n\nDownload it into the X-FLASH too?") != 0;
  const RestoreReport report = RestoreStation(profile, before, choices);
  SetPanelValues();  // the sets written are the record's now
  // The outcome is "in part" unless the report says every write succeeded.
  Say(report.Complete() ? Outcome::StationRestored : Outcome::StationRestoredInPart);
  MessagePopup(kTitle, report.Text().c_str());
}

// Shows the outcome of a check; offers RESTORE STATION when asked to.
void ShowCheck(const StationProfile& profile, const SensorSetup& setup, bool offerRestore) {
  // The sensor matches only when there are no differences and no other-sensor text.
  const auto differences = CompareStation(profile, setup);
  if (differences.empty() && OtherSensorText(profile).empty()) {
    Say(Outcome::StationAsProfile);
    return;
  }
  Say(Outcome::StationDiffers);
  const std::string list = "This sensor differs from the station profile:\n\n" + DifferenceList(profile, differences);
  // The check button only lists the differences, while the check on connect also offers to
  // restore.
  if (!offerRestore) {
    MessagePopup(kTitle, list.c_str());
    return;
  }
  if (ConfirmPopup(kTitle, (list + "\nRESTORE STATION now?").c_str())) Restore(profile, setup);
}

// The station buttons read (and RESTORE writes) the sensor: the press ends a
// running loop, and the work runs once the loop's last exchange is over.
int OnCommit(int panel, int control, int event, std::function<void()> work) {
  // A right click shows help. A left click, which comes before the commit, ends a running loop. On
  // commit, the work is queued to run between loop exchanges. The result is always 0.
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_LEFT_CLICK) Session().stop_flag = 1;  // the exchanges need the line
  if (event == EVENT_COMMIT) RunBetweenExchanges(LoopSlot::StationCheck, std::move(work));
  return 0;
}

}  // namespace

void CheckStationOnConnect() {
  // A path is set at this point, so LoadStationProfile never asks for a file here.
  if (TheStationSettings().profilePath().empty() || LastLinkOutcome() != LinkOutcome::Connected) return;
  StationProfile profile;
  SensorSetup setup;
  if (LoadStationProfile(&profile) && ReadSensor(&setup)) ShowCheck(profile, setup, true);
}

void StationAfterEvent(int panel, int control, int event) {
  if (event != EVENT_COMMIT) return;
  // Only a commit on the connect button or the reconnect button runs the check.
  if ((panel == Session().pConn && control == CONN_TRY) || (panel == Session().pLine && control == LINE_RECONNECT))
    CheckStationOnConnect();
}

int CC_BTNSaveStation(int panel, int control, int event, void*, int, int) {
  // The order is: choose a file, read the sensor, write the profile. A cancelled dialog or a
  // failed read ends the work quietly. The path becomes the station's profile only after the write
  // succeeds.
  return OnCommit(panel, control, event, [] {
    const std::string path = ChooseProfile(VAL_SAVE_BUTTON);
    if (path.empty()) return;
    SensorSetup setup;
    if (!ReadSensor(&setup)) return;
    if (WriteProfileFile(path, ProfileOfSensor(setup, QX_VERSION)) < 0) {
      Say(Outcome::StationProfileNotSaved);
      return;
    }
    TheStationSettings().setProfilePath(path);
    Say(Outcome::StationProfileSaved);
  });
}

int CC_BTNCheckStation(int panel, int control, int event, void*, int, int) {
  return OnCommit(panel, control, event, [] {
    StationProfile profile;
    SensorSetup setup;
    if (LoadStationProfile(&profile) && ReadSensor(&setup)) ShowCheck(profile, setup, false);
  });
}

int CC_BTNRestoreStation(int panel, int control, int event, void*, int, int) {
  return OnCommit(panel, control, event, [] {
    StationProfile profile;
    SensorSetup setup;
    if (!LoadStationProfile(&profile) || !ReadSensor(&setup)) return;
    // A sensor that already matches the profile is reported as such, and nothing is written.
    if (CompareStation(profile, setup).empty() && OtherSensorText(profile).empty()) {
      Say(Outcome::StationAsProfile);
      return;
    }
    Restore(profile, setup);
  });
}

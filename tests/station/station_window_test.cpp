// The station on the compare panel and on connect: SAVE STATION keeps the
// profile and names it in the settings, CHECK STATION says "as the station
// profile", and a sensor swapped in is found on connect with its
// differences, RESTORE STATION offered at once.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audit/audit_trail.h"
#include "params/compare_view.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/station_settings.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/params.h"
#include "tests/scenario/scenario.h"

namespace {

using qxsim::Store;

class StationWindow : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    TheStationSettings() = StationSettings{};
  }
  void TearDown() override {
    TheStationSettings() = StationSettings{};
    Scenario::TearDown();
  }
  std::string Profile() const { return (dir() / "station-profile.ini").string(); }
  void SaveStation(double t) {
    At(t, "press main \"COMPARE button\"");
    At(t + 0.5, "answer file " + Profile());
    At(t + 0.5, "press compare \"SAVE STATION button\"");
  }
  std::vector<qx::ui::PopupRecord> Popups() const { return qx::ui::popupLog(); }
};

TEST_F(StationWindow, SaveThenCheckIsAsTheProfile) {
  Boot();
  SaveStation(1.0);
  At(3.0, "press compare \"CHECK STATION button\"");
  RunUntil(5.0);
  EXPECT_TRUE(std::filesystem::exists(Profile()));
  EXPECT_EQ(TheStationSettings().profilePath(), Profile());
  EXPECT_EQ(Text(Session().pCmp, CMP_SUMMARY), "As the station profile.");
}

TEST_F(StationWindow, ASwappedSensorIsFoundOnConnectAndRestored) {
  Boot();
  SaveStation(1.0);
  RunUntil(3.0);
  // The other sensor on the line: its EEPROM differs in one field.
  sensor().memory().para(Store::Eeprom, 0)[qxsim::para0::kAverage] = 16;
  qx::ui::clearPopupLog();
  qx::ui::queueAnswer(qx::ui::Answer::Yes);  // RESTORE STATION now?
  qx::ui::queueAnswer(qx::ui::Answer::Ok);   // the restore's report
  At(3.0, "press main 46");
  At(3.5, "press conn 11");  // TRY TO CONNECT
  RunUntil(8.0);

  const auto popups = Popups();
  ASSERT_GE(popups.size(), 2u);
  EXPECT_EQ(popups[0].kind, "confirm");
  EXPECT_NE(popups[0].text.find("This sensor differs from the station profile"), std::string::npos);
  EXPECT_NE(popups[0].text.find("PARA0 Average: sensor 16, profile 1"), std::string::npos) << popups[0].text;
  EXPECT_NE(popups[0].text.find("RESTORE STATION now?"), std::string::npos);
  EXPECT_EQ(popups[1].text, "PARA0: written into the EEPROM and read back equal\n");
  EXPECT_EQ(sensor().memory().para(Store::Eeprom, 0)[qxsim::para0::kAverage], 1);
  EXPECT_EQ(Status(), "Station restored!");
}

TEST_F(StationWindow, TheSettingsFileKeepsProfileAndAuditLog) {
  const std::string shared = (dir() / "shared-audit.log").string();
  std::ofstream(dir() / "QX-Vizoz.ini") << "[STATION]\nProfile = /nowhere/profile.ini\nAudit-Log = " << shared << "\n";
  Boot();
  EXPECT_EQ(TheStationSettings().profilePath(), "/nowhere/profile.ini");
  EXPECT_EQ(qx::audit::StationAuditTrail().Path(), shared);
  qx::audit::StationAuditTrail().SetPath("");
}

}  // namespace

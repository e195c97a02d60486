// RESTORE STATION against the in-process virtual sensor: a profile saved
// from one sensor, put into another whose sets differ ("the swap"), with the
// frames on the line, the sensor's memory afterwards and the audit line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audit/audit_trail.h"
#include "calib/xflash.h"
#include "com232/link.h"
#include "com232/parameter_fields.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "sim/core/params.h"
#include "station/station_profile.h"
#include "station/station_restore.h"
#include "station/station_sensor.h"
#include "tests/scenario/scenario.h"

namespace {

using qxsim::Store;
namespace p0 = qxsim::para0;
namespace p1 = qxsim::para1;

// Commands that write into the sensor.
const std::set<int> kWrites = {1, 3, 6, 12, 13, 101, 102, 190};

class Restore : public Scenario {
 protected:
  void BootAndSave() {
    Boot();
    qx::audit::StationAuditTrail().SetPath((dir() / "audit.log").string());
    AtTime(1.0, [this] {
      SensorSetup setup;
      std::string failure;
      ASSERT_TRUE(ReadSensorSetup(&setup, &failure)) << failure;
      profile = ProfileOfSensor(setup, "3.16");
    });
    RunUntil(2.0);
  }
  // The other sensor put in the station's place: its memory replaces the
  // first one's; `change` makes it differ.
  template <typename Change>
  void Swap(Change change) {
    qxsim::Sensor other(config);
    change(other.memory());
    sensor().memory() = other.memory();
    memoryBefore = std::make_unique<qxsim::Memory>(sensor().memory());
    sensor().clearFrames();
  }
  RestoreReport RunRestore(double t, RestoreChoices choices = {}) {
    RestoreReport report;
    AtTime(t, [&] {
      SensorSetup before;
      std::string failure;
      ASSERT_TRUE(ReadSensorSetup(&before, &failure)) << failure;
      differences = CompareStation(profile, before);
      report = RestoreStation(profile, before, choices);
    });
    RunUntil(t + 30.0);
    return report;
  }
  std::vector<std::pair<int, int>> Writes() {
    std::vector<std::pair<int, int>> out;
    for (const auto& f : sensor().frames())
      if (kWrites.count(f.command)) out.push_back({f.command, f.argument});
    return out;
  }
  std::vector<std::string> AuditLines() const {
    std::ifstream in(dir() / "audit.log");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static std::string Field(const std::string& line, const std::string& name) {
    const std::size_t at = line.find("\t" + name + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + name.size() + 2;
    return line.substr(from, line.find('\t', from) - from);
  }

  std::uint32_t ProfileValue(const char* key) const { return FieldValue(*FindParaField(key), profile.sets); }

  StationProfile profile;
  std::unique_ptr<qxsim::Memory> memoryBefore;
  std::vector<StationDifference> differences;
};

TEST_F(Restore, WritesExactlyTheDifferingSetAndLeavesTheRestAlone) {
  BootAndSave();
  Swap([](qxsim::Memory& m) { m.para(Store::Eeprom, 0)[p0::kAverage] = 7; });
  const RestoreReport report = RunRestore(2.0);

  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].field, "Average");
  EXPECT_TRUE(report.Complete()) << report.Text();
  // SEND EEPROM of PARA0 only, and nothing else written.
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{3, 0}}));
  const auto& m = sensor().memory();
  EXPECT_EQ(m.para(Store::Eeprom, 0)[p0::kAverage], ProfileValue("Average"));
  EXPECT_EQ(m.para(Store::Eeprom, 1), memoryBefore->para(Store::Eeprom, 1));
  EXPECT_EQ(m.para(Store::Ram, 0), memoryBefore->para(Store::Ram, 0));
  EXPECT_EQ(m.para(Store::Ram, 1), memoryBefore->para(Store::Ram, 1));
  EXPECT_EQ(m.threshold(Store::Eeprom), memoryBefore->threshold(Store::Eeprom));
  EXPECT_EQ(report.Text(), "PARA0: written into the EEPROM and read back equal\n");
}

TEST_F(Restore, SetsCalibrationAndThresholdEachByTheirOwnExchange) {
  BootAndSave();
  Swap([](qxsim::Memory& m) {
    m.para(Store::Eeprom, 1)[p1::kFilterType] = 3;
    qxsim::setCalibration(m.para(Store::Eeprom, 1), 2000, 40000);
    qxsim::setCalibration(m.para(Store::Ram, 1), 2000, 40000);
    m.threshold(Store::Eeprom).fill(5);
  });
  const RestoreReport report = RunRestore(2.0);

  ASSERT_TRUE(report.Complete()) << report.Text();
  // PARA1 (with the calibration words) into EEPROM; the calibration SAVE
  // (start, set, stop) puts it in force; SAVE V-THD into EEPROM.
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{
                          {3, 1}, {12, 1}, {12, 2}, {12, 0}, {13, profile.sets.Video_Thd_Auto}}));
  EXPECT_EQ(sensor().frames().back().command, 9);  // the threshold read back
  const auto& m = sensor().memory();
  EXPECT_EQ(qxsim::slopeOf(m.para(Store::Eeprom, 1)), profile.sets.um_Slope);
  EXPECT_EQ(qxsim::offsetOf(m.para(Store::Eeprom, 1)), profile.sets.um_Offset);
  EXPECT_EQ(qxsim::slopeOf(m.para(Store::Ram, 1)), profile.sets.um_Slope);
  EXPECT_EQ(m.para(Store::Eeprom, 1)[p1::kFilterType], profile.sets.Filter_Type);
  EXPECT_EQ(m.para(Store::Eeprom, 0), memoryBefore->para(Store::Eeprom, 0));
  EXPECT_NE(m.threshold(Store::Eeprom), memoryBefore->threshold(Store::Eeprom));
  ASSERT_EQ(report.parts.size(), 3u);
  EXPECT_EQ(report.parts[1].part, StationPart::Calibration);
  EXPECT_EQ(report.parts[1].outcome, PartOutcome::Confirmed);
  EXPECT_EQ(report.parts[2].part, StationPart::Threshold);
}

// The sensor falls silent once PARA0 went in and was read back: the report
// and the audit line say what was written and what not.
TEST_F(Restore, ASilentSensorMidRestoreSaysWhichPartsWereWritten) {
  BootAndSave();
  Swap([](qxsim::Memory& m) {
    m.para(Store::Eeprom, 0)[p0::kAverage] = 7;
    m.para(Store::Eeprom, 1)[p1::kFilterType] = 3;
    qxsim::setCalibration(m.para(Store::Eeprom, 1), 2000, 40000);
  });
  // Watches the line from inside the restore's waits.
  for (double t = 2.0; t < 4.0; t += 0.001)
    AtTime(t, [this] {
      bool written = false;
      for (const auto& f : sensor().frames()) {
        if (f.command == 3 && f.argument == 0) written = true;
        if (written && f.command == 4 && f.argument == 0 && !sensor().faultActive(qxsim::FaultKind::NoAnswer))
          sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer));
      }
    });
  const RestoreReport report = RunRestore(1.999);

  EXPECT_FALSE(report.Complete());
  EXPECT_TRUE(report.SensorSilent());
  EXPECT_EQ(report.Text(),
            "PARA0: written into the EEPROM and read back equal\n"
            "PARA1: the sensor did not answer SEND EEPROM\n"
            "calibration: not written (the restore stopped before it)\n");
  const auto lines = AuditLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], "write"), "RESTORE STATION");
  EXPECT_EQ(Field(lines[0], "outcome"),
            "partly: the sensor fell silent; PARA0 confirmed; PARA1 failed; calibration not written");
  EXPECT_EQ(sensor().memory().para(Store::Eeprom, 0)[p0::kAverage], ProfileValue("Average"));
}

// A profile of another firmware is said plainly and refused without the
// second confirmation: nothing is written, and the refusal is logged.
TEST_F(Restore, AnotherFirmwareNeedsTheSecondConfirmation) {
  BootAndSave();
  profile.firmware = 310;
  Swap([](qxsim::Memory& m) { m.para(Store::Eeprom, 0)[p0::kAverage] = 7; });
  const RestoreReport refused = RunRestore(2.0);
  EXPECT_TRUE(refused.refused);
  EXPECT_NE(refused.refusal.find("firmware 3.10"), std::string::npos) << refused.refusal;
  EXPECT_NE(refused.refusal.find("firmware 3.16"), std::string::npos) << refused.refusal;
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(sensor().memory().para(Store::Eeprom, 0)[p0::kAverage], 7);

  RestoreChoices confirmed;
  confirmed.otherSensorConfirmed = true;
  const RestoreReport done = RunRestore(40.0, confirmed);
  EXPECT_TRUE(done.Complete()) << done.Text();
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{3, 0}}));
  const auto lines = AuditLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Field(lines[0], "outcome").rfind("refused: The profile was saved from another sensor", 0), 0u);
  EXPECT_EQ(Field(lines[1], "changes"), "PARA0 Average 7 -> " + std::to_string(ProfileValue("Average")));
  EXPECT_TRUE(qx::audit::VerifyFile((dir() / "audit.log").string()).intact);
}

TEST_F(Restore, ASensorAsTheProfileGetsNothingWritten) {
  BootAndSave();
  Swap([](qxsim::Memory&) {});
  const RestoreReport report = RunRestore(2.0);
  EXPECT_TRUE(report.parts.empty());
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(report.Text(), "The sensor is as the station profile: nothing written.\n");
}

// A table downloaded with this program goes into the profile with its
// checksum; a sensor known to hold another table is offered the profile's,
// and the download puts it into the X-FLASH word for word.
TEST_F(Restore, TheTableDownloadedWithThisProgramTravelsWithTheProfile) {
  Boot();
  qx::audit::StationAuditTrail().SetPath((dir() / "audit.log").string());
  const auto table = [this](int factor) {
    const std::string path = (dir() / ("table" + std::to_string(factor) + ".dat")).string();
    std::ofstream out(path);
    for (int i = 0; i < 2048; ++i) out << (i * factor) % 65536 << "\n";
    return path;
  };
  const auto download = [](const std::string& path) {
    qx::ui::queueAnswer(qx::ui::Answer::File, path);
    CC_WriteXFLASH(Session().pCalib, CALIB_XF_WRITE, EVENT_COMMIT, nullptr, 0, 0);
  };
  const std::string first = table(13), second = table(7);
  AtTime(1.0, [&] {
    download(first);
    SensorSetup setup;
    std::string failure;
    ASSERT_TRUE(ReadSensorSetup(&setup, &failure)) << failure;
    profile = ProfileOfSensor(setup, "3.16");
    ASSERT_EQ(profile.table.size(), 2048u);
    EXPECT_EQ(profile.tableChecksum, TableChecksum(setup.table));
    EXPECT_FALSE(TableOffered(profile, setup));
    // The sensor is given another table.
    download(second);
  });
  RunUntil(60.0);
  sensor().clearFrames();
  RestoreChoices withTable;
  withTable.writeTable = true;
  const RestoreReport report = RunRestore(60.0, withTable);

  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].part, StationPart::Table);
  ASSERT_EQ(report.parts.size(), 1u);
  EXPECT_EQ(report.parts[0].outcome, PartOutcome::Confirmed) << report.Text();
  EXPECT_EQ(Frames(101).size(), 1u);
  EXPECT_EQ(Frames(102).size(), 256u);
  for (std::size_t i = 0; i < 2048; ++i)
    ASSERT_EQ(sensor().memory().flash().word(2 + i / 256, i % 256), profile.table[i]) << i;
  // Known to be the profile's now: nothing differs any more.
  AtTime(100.0, [this] {
    SensorSetup after;
    std::string failure;
    ASSERT_TRUE(ReadSensorSetup(&after, &failure)) << failure;
    EXPECT_TRUE(CompareStation(profile, after).empty());
  });
  RunUntil(102.0);
}

}  // namespace

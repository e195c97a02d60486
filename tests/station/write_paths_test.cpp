// Every write to a sensor leaves exactly one audit line, with the write's
// name and its outcome, and the log stays intact; a write that failed says
// so on its line.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audit/audit_line.h"
#include "audit/audit_trail.h"
#include "calib/calibration.h"
#include "calib/xflash.h"
#include "display/threshold_save.h"
#include "params/teach.h"
#include "params/transfer.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/baud_change.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/transfer_target.h"
#include "sim/core/faults.h"
#include "station/station_restore.h"
#include "station/station_sensor.h"
#include "tests/scenario/scenario.h"

namespace {

// One row per way of writing into a sensor, each expected to leave a single audit line.
struct WritePath {
  const char* name;
  const char* write;    // the line's write= field
  const char* outcome;  // the start of its outcome= field
  // When set, the test puts the NoAnswer fault on the sensor before operate runs, so the write's
  // exchange gets no reply.
  bool silent;          // the sensor does not answer
  // Runs inside event processing; `dir` is the program's directory.
  void (*operate)(const std::string& dir);
};

// Lets googletest print a parameter by its name in failure messages instead of its raw bytes.
void PrintTo(const WritePath& w, std::ostream* os) { *os << w.name; }

// Calls a control's callback as if the operator committed it: EVENT_COMMIT, no callback data, zero
// event data.
void Commit(int (*callback)(int, int, int, void*, int, int), int panel, int control) {
  callback(panel, control, EVENT_COMMIT, nullptr, 0, 0);
}

// The target is set before SEND is pressed, so the callback sends into RAM or EEPROM as asked.
void Send(std::int32_t into) {
  Session().target = into;
  Commit(CC_BTNSend, Session().pPA, MAIN_SEND);
}

// outcome is matched as a prefix, so "failed" accepts any text after it, while the silent SEND
// must begin with the timeout text.
const WritePath kPaths[] = {
    {"SEND to RAM", "SEND RAM", "done", false, [](const std::string&) { Send(RAM); }},
    {"SEND to EEPROM", "SEND EEPROM", "done", false, [](const std::string&) { Send(EEPROM); }},
    {"SEND to a silent sensor", "SEND EEPROM", "failed: Timeout-RS-232...", true,
     [](const std::string&) { Send(EEPROM); }},
    {"TEACH", "TEACH", "done", false,
     [](const std::string&) { Commit(CC_ButtonTeach, Session().pPara2, PARA2_TEACH); }},
    {"TEACH to a silent sensor", "TEACH", "failed", true,
     [](const std::string&) { Commit(CC_ButtonTeach, Session().pPara2, PARA2_TEACH); }},
    {"calibration SAVE", "CALIBRATION SAVE", "done", false,
     [](const std::string&) { Commit(CC_ButtonSaveCalValues, Session().pCalib, CALIB_SAVE); }},
    {"SAVE V-THD", "SAVE V-THD", "done", false,
     [](const std::string&) {
       // SAVE V-THD asks for confirmation first; the queued Yes answers that popup so the save
       // goes on.
       qx::ui::queueAnswer(qx::ui::Answer::Yes);
       Commit(CC_CBTNSaveThreshold, Session().pPara2, PARA2_SAVE_VTHD);
     }},
    {"X-FLASH download", "X-FLASH DOWNLOAD", "done", false,
     [](const std::string& dir) {
       // 2048 values (i * 13) % 65536, each under 65536; i = 100 writes 1300. The file is closed
       // before it is offered, so the download reads it whole.
       const std::string path = dir + "/table.dat";
       std::ofstream out(path);
       for (int i = 0; i < 2048; ++i) out << (i * 13) % 65536 << "\n";
       out.close();
       qx::ui::queueAnswer(qx::ui::Answer::File, path);
       Commit(CC_WriteXFLASH, Session().pCalib, CALIB_XF_WRITE);
     }},
    {"baud-rate change", "BAUD-RATE CHANGE", "done", false,
     [](const std::string&) { Commit(CC_CBTNChangeBaudRate, Session().pConn, CONN_CHANGEBAUD); }},
    {"RESTORE STATION", "RESTORE STATION", "nothing to write", false,
     [](const std::string&) {
       // The profile is made from the sensor's own setup, so nothing differs and the restore logs
       // "nothing to write", still exactly one line.
       SensorSetup setup;
       std::string failure;
       ASSERT_TRUE(ReadSensorSetup(&setup, &failure)) << failure;
       RestoreStation(ProfileOfSensor(setup, "3.16"), setup, {});
     }},
};

class WritePaths : public Scenario, public ::testing::WithParamInterface<WritePath> {
 protected:
  std::vector<std::string> Lines() const {
    std::ifstream in(dir() / qx::audit::kDefaultLogName);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Finds "\tname=" and returns the text up to the next tab or the line's end; for "write", `from`
  // is at + 5 + 2, skipping the tab and '='. A missing field gives an empty string.
  static std::string Field(const std::string& line, const std::string& name) {
    const std::size_t at = line.find("\t" + name + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + name.size() + 2;
    return line.substr(from, line.find('\t', from) - from);
  }
};

TEST_P(WritePaths, LeaveExactlyOneLine) {
  const WritePath& w = GetParam();
  Boot();
  // Beside the settings file by default.
  qx::audit::StationAuditTrail().SetPath("");
  EXPECT_EQ(qx::audit::StationAuditTrail().Path(), (dir() / qx::audit::kDefaultLogName).string());
  ASSERT_TRUE(Lines().empty());
  if (w.silent) sensor().setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer));
  const std::string where = dir().string();
  AtTime(1.0, [&] { w.operate(where); });
  // Twenty seconds leaves room for the silent rows' timeouts to run out before the log is read.
  RunUntil(20.0);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], "write"), w.write);
  // rfind(prefix, 0) == 0 is a starts-with test.
  EXPECT_EQ(Field(lines[0], "outcome").rfind(w.outcome, 0), 0u) << Field(lines[0], "outcome");
  EXPECT_EQ(Field(lines[0], "port").rfind("COM1", 0), 0u);
  EXPECT_NE(Field(lines[0], "sensor").find("firmware 3.16"), std::string::npos);
  EXPECT_TRUE(qx::audit::VerifyFile((dir() / qx::audit::kDefaultLogName).string()).intact);
}

// One test instance per row of kPaths, each named in failures through PrintTo.
INSTANTIATE_TEST_SUITE_P(Each, WritePaths, ::testing::ValuesIn(kPaths));

// A SEND after a GET names every field it changed, old -> new.
TEST_F(WritePaths, SendNamesTheFieldsItChanged) {
  Boot();
  qx::audit::StationAuditTrail().SetPath("");
  // The ring goes from 1 to 4 before the SEND, so the line must name exactly that change, old ->
  // new.
  At(1.0, "set para1 \"AVERAGE ring\" 4");
  AtTime(1.5, [] { Send(EEPROM); });
  RunUntil(4.0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], "changes"), "PARA0 Average 1 -> 4");
}

// A log that cannot be written does not go unnoticed.
TEST_F(WritePaths, AnUnwritableLogIsSaidToTheOperator) {
  Boot();
  // A log inside a folder that does not exist cannot be written, so the SEND's line cannot be
  // recorded.
  qx::audit::StationAuditTrail().SetPath((dir() / "no-such-folder" / "audit.log").string());
  qx::ui::clearPopupLog();
  AtTime(1.0, [] { Send(EEPROM); });
  RunUntil(3.0);
  // The default path is restored before the assertions, so a failing ASSERT does not leave the bad
  // path for later tests.
  qx::audit::StationAuditTrail().SetPath("");
  ASSERT_EQ(qx::ui::popupLog().size(), 1u);
  EXPECT_EQ(qx::ui::popupLog()[0].title, "Audit log");
  EXPECT_NE(qx::ui::popupLog()[0].text.find("(SEND EEPROM) is not recorded"), std::string::npos);
}

}  // namespace

// The station verb and --verify-audit of the program, run as a child
// against qx-sensor-sim on a pseudo-terminal: a sensor swap seen and undone
// by a commissioning script, the exit codes, and a refused profile that
// writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so line endings and bytes come back exactly as written; the
// profile and audit log are compared byte for byte below.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates and writes in binary, so a test decides every byte of the profile or log, down to a
// profile cut to a third of its length.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Only the first occurrence is replaced; when `from` is absent the test is marked failed and the
// text comes back unchanged, so a saved file that no longer holds the expected value is reported
// rather than tested unedited.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each test gets its own temporary directory holding the sensor's link, the profile, the audit log
// and a private HOME, so runs share no files.
class StationCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable string passed
    // through data().
    std::string pattern = (fs::temp_directory_path() / "qx-station-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    // The simulated sensor's pseudo-terminal appears at this path; every child reaches the sensor
    // through --port with it.
    link = (dir / "tty").string();
    profile = In("station.ini");
    audit = In("audit.log");
  }
  // The sensor is stopped before its directory goes; the error_code overload keeps a failed
  // removal from throwing out of TearDown.
  void TearDown() override {
    sensor.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // `extra` goes to the sensor process as it stands, such as --model QX-50 in the family test;
  // waiting for the link keeps any child from opening the port before it exists.
  void StartSensor(std::vector<std::string> extra = {}) {
    SensorOptions options;
    options.seconds = 120;
    options.more = extra;
    ASSERT_TRUE(sensor.Start(link, options));
    ASSERT_TRUE(sensor.WaitForLink(true)) << "the sensor's link did not appear";
  }
  // The sensor replaced by another one on the same line.
  void SwapSensor(std::vector<std::string> extra = {}) {
    // Waiting for the old link to vanish before starting again keeps the next child from reaching
    // the sensor that was taken away.
    sensor.Stop();
    ASSERT_TRUE(sensor.WaitForLink(false));
    StartSensor(extra);
  }
  ChildResult Program(const std::vector<std::string>& args) {
    // argv[0] is the program under test; the environment is replaced by a private HOME, a short
    // PATH and a TMPDIR inside the test directory, so no settings from the machine reach the
    // child.
    std::vector<std::string> argv{QX_PRODUCT};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string home = (dir / "home").string();
    fs::create_directories(home);
    return RunChild(argv, {"HOME=" + home, "PATH=/usr/bin:/bin", "TMPDIR=" + dir.string()});
  }
  ChildResult Run(std::vector<std::string> args) {
    // --port goes first and --audit-log last, so every command that talks to the sensor uses this
    // test's line and this test's log.
    args.insert(args.begin(), {"--port", link});
    args.insert(args.end(), {"--audit-log", audit});
    return Program(args);
  }
  // Builds "station <action> --profile <profile>", then appends flags such as
  // --confirm-other-sensor.
  ChildResult Station(const std::string& action, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"station", action, "--profile", profile};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  // The other sensor's EEPROM made to differ in two fields and its calibration.
  void ChangeEeprom() {
    // The second sensor's EEPROM is read to a file, edited and sent back; that SEND is itself a
    // write and becomes the first of the two audit lines checked later.
    const std::string sets = In("sets.ini");
    ASSERT_EQ(Run({"get", "eeprom", "--to", sets}).exitCode, 0);
    std::string text = ReadFile(sets);
    // These edits expect the saved values Average = 1 and Filter-Type = 0; um-Slope is matched by
    // pattern, so whatever value it holds becomes 2000.
    text = Replaced(text, "Average = 1", "Average = 8");
    text = Replaced(text, "Filter-Type = 0", "Filter-Type = 2");
    text = std::regex_replace(text, std::regex("um-Slope = [0-9-]+"), "um-Slope = 2000");
    WriteFile(sets, text);
    ASSERT_EQ(Run({"send", "--from", sets, "eeprom"}).exitCode, 0);
  }
  std::string In(const char* name) const { return (dir / name).string(); }

  fs::path dir;
  std::string link, profile, audit;
  SensorProcess sensor;
};

TEST_F(StationCommandLine, ASwappedSensorIsFoundAndRestored) {
  StartSensor();
  ChildResult r = Station("save");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(profile).find("\n[PARA0]\nPower = "), std::string::npos);
  r = Station("check");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "as the station profile\n");

  SwapSensor();
  ChangeEeprom();
  // check exits 1 on differences and lists each as the sensor's value, then the profile's: Average
  // 8 against the saved 1.
  r = Station("check");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out,
            "PARA0 Average: sensor 8, profile 1\n"
            "PARA1 Filter-Type: sensor 2, profile 0\n"
            "calibration um-Slope: sensor 2000, profile 6400\n");

  r = Station("restore");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "PARA0: written into the EEPROM and read back equal\n"
            "PARA1: written into the EEPROM and read back equal\n"
            "calibration: saved and in force\n");
  r = Station("check");
  EXPECT_EQ(r.exitCode, 0) << r.out;

  // The send of the swap and the restore, chained and intact.
  r = Program({"--verify-audit", audit});
  // Only writes are logged, so save and the checks add nothing: the swap's SEND and the RESTORE
  // give two chained lines.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "intact: 2 lines\n");
  const std::string log = ReadFile(audit);
  EXPECT_NE(log.find("\twrite=RESTORE STATION\tchanges=PARA0 Average 8 -> 1; PARA1 Filter-Type 2 -> 0; "
                     "calibration um-Slope 2000 -> 6400\toutcome=done;"),
            std::string::npos)
      << log;

  // A line taken out by hand is found.
  const std::size_t firstEnd = log.find('\n');
  WriteFile(audit, log.substr(firstEnd + 1));
  r = Program({"--verify-audit", audit});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind("broken at line 1: ", 0), 0u) << r.out;
  // A log that does not exist exits 2, apart from the 1 for a broken chain.
  EXPECT_EQ(Program({"--verify-audit", In("none.log")}).exitCode, 2);
}

// A profile that cannot be trusted is refused before anything is read from
// or written to the sensor, with its own exit code and the reason.
TEST_F(StationCommandLine, ADamagedProfileIsRefusedAndNothingWritten) {
  StartSensor();
  ASSERT_EQ(Station("save").exitCode, 0);
  const std::string saved = ReadFile(profile);
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Two kinds of damage: one value edited after saving, and a file cut off before its checksum
  // line.
  const Case cases[] = {
      {"edited", Replaced(saved, "Average = 1", "Average = 2"), "changed after it was saved"},
      {"cut", saved.substr(0, saved.size() / 3), "checksum line is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(profile, c.text);
    // Both actions must refuse with exit 9 and an empty stdout; stderr must not mention "sensor",
    // which is taken as proof that the line was never opened.
    for (const char* action : {"check", "restore"}) {
      const ChildResult r = Station(action);
      EXPECT_EQ(r.exitCode, 9);
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      EXPECT_TRUE(r.out.empty()) << r.out;
      EXPECT_EQ(r.err.find("sensor"), std::string::npos) << "refused before the line is opened: " << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(audit)) << "nothing was written, so nothing is logged";
}

TEST_F(StationCommandLine, AnotherFamilyNeedsTheConfirmationFlag) {
  StartSensor();
  ASSERT_EQ(Station("save").exitCode, 0);
  // The replacement sensor reports another model, so the profile is from another sensor.
  SwapSensor({"--model", "QX-50"});
  ChildResult r = Station("restore");
  // Exit 10 means refused for want of confirmation: stdout says nothing was written, stderr names
  // the flag to add.
  EXPECT_EQ(r.exitCode, 10) << r.out << r.err;
  EXPECT_NE(r.out.find("The profile was saved from another sensor"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Nothing was written."), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("--confirm-other-sensor"), std::string::npos) << r.err;
  // check reports the model mismatch first, on a line starting "sensor:", and exits 1 like any
  // difference.
  r = Station("check");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind("sensor: The profile was saved from another sensor", 0), 0u) << r.out;

  // With the flag the restore goes ahead; the earlier refusal stays in the log as its own line.
  r = Station("restore", {"--confirm-other-sensor"});
  EXPECT_NE(r.exitCode, 10) << r.out << r.err;
  EXPECT_EQ(r.out.find("Nothing was written."), std::string::npos) << r.out;
  const std::string log = ReadFile(audit);
  EXPECT_NE(log.find("outcome=refused: The profile was saved from another sensor"), std::string::npos) << log;
}

TEST_F(StationCommandLine, AWrongStationCommandLineIsRefused) {
  // Missing --profile, an unknown action, the confirmation flag on check, and --profile on a verb
  // other than station; each must exit 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"station", "check"}, {"station", "keep", "--profile", "p.ini"},
        {"station", "check", "--profile", "p.ini", "--confirm-other-sensor"},
        {"identify", "--profile", "p.ini"}}) {
    // /dev/null as the port keeps these cases apart from any sensor; args[1] only labels a
    // failure.
    std::vector<std::string> full{"--port", "/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    EXPECT_EQ(Program(full).exitCode, 2) << args[1];
  }
  // --verify-audit with no path is a usage error too.
  EXPECT_EQ(Program({"--verify-audit"}).exitCode, 2);
}

}  // namespace

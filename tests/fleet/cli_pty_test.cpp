// The command line without a window, against qx-sensor-sim on a
// pseudo-terminal: every verb with its output and exit code, and the
// failure codes (no device, a silent sensor, a refused sensor, a malformed
// parameter file, a wrong command line, an output file that exists).  The
// program runs as a child with no display in its environment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-cli-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    link = (dir / "tty").string();
  }
  void TearDown() override {
    StopSensor();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // qx-sensor-sim on a pty at `link`, with extra arguments.
  void StartSensor(std::vector<std::string> extra = {}) {
    SensorOptions options;
    options.seconds = 120;
    options.more = extra;
    ASSERT_TRUE(sensor.Start(link, options));
    ASSERT_TRUE(sensor.WaitForLink(true)) << "the sensor's link did not appear";
  }
  void StopSensor() { sensor.Stop(); }

  // The program with --port on the sensor's link and `args`, in `dir`,
  // with a home of its own and no display.
  ChildResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QX_PRODUCT, "--port", link};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string home = (dir / "home").string();
    fs::create_directories(home);
    return RunChild(argv, {"HOME=" + home, "PATH=/usr/bin:/bin", "TMPDIR=" + dir.string()});
  }
  std::string In(const char* name) const { return (dir / name).string(); }

  fs::path dir;
  std::string link;
  SensorProcess sensor;
};

TEST_F(CommandLine, IdentifyTellsTheSensorAndItsHardware) {
  StartSensor({"--model", "QX-50"});
  const ChildResult r = Run({"identify"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0].rfind("Identification: M-OPT-QX-50", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "Firmware: 3.16");
  EXPECT_NE(r.out.find("Hardware: "), std::string::npos);
  EXPECT_TRUE(r.err.empty()) << r.err;
}

// get, compare and send over one sensor: the file the program writes, a
// difference found and listed, the file sent into the EEPROM and found equal.
TEST_F(CommandLine, GetCompareSendRoundTrip) {
  StartSensor();
  const std::string file = In("station.ini");
  ChildResult r = Run({"get", "eeprom", "--to", file});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string text = ReadFile(file);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 32u) << text;
  EXPECT_EQ(lines[0], "[PARA0]");
  EXPECT_EQ(lines[17], "[PARA1]");
  EXPECT_EQ(lines[7], "Teach-Value = 2048");

  EXPECT_EQ(Run({"compare", file}).exitCode, 0);
  text.replace(text.find("Teach-Value = 2048"), 18, "Teach-Value = 999");
  std::ofstream(file, std::ios::binary) << text;
  r = Run({"compare", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Teach-Value: EEPROM 2048, file 999\n");
  EXPECT_NE(r.err.find("1 field of the EEPROM differs"), std::string::npos) << r.err;

  r = Run({"send", "--from", file, "eeprom"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Run({"compare", file}).exitCode, 0) << "the EEPROM holds the file now";
  r = Run({"compare", file, "ram"});
  EXPECT_EQ(r.exitCode, 1) << "the RAM was not written";
  EXPECT_EQ(r.out, "Teach-Value: RAM 2048, file 999\n");

  r = Run({"get", "ram", "--to", file});
  EXPECT_EQ(r.exitCode, 7) << "an existing file is kept";
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"get", "ram", "--to", file, "--force"}).exitCode, 0);
  EXPECT_NE(ReadFile(file).find("Teach-Value = 2048"), std::string::npos);
}

// A recording to standard output and to a file: the record file's header
// and one line per sample.
TEST_F(CommandLine, RecordWritesTheRecordFile) {
  StartSensor();
  ChildResult r = Run({"record", "--samples", "3", "--interval", "0.2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 10u) << r.out;
  EXPECT_EQ(lines[0].rfind("Date:\t", 0), 0u);
  EXPECT_EQ(lines[2], "Time-Increment[s]:\t0.2");
  EXPECT_EQ(lines[3], "Number of Samples:\t3");
  EXPECT_EQ(lines[4], "Offset-Value [\u00b5m]:\t0") << "the terminal gets UTF-8";
  EXPECT_EQ(lines[6], "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]");
  for (std::size_t i = 7; i < 10; ++i) EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 4) << lines[i];

  const std::string file = In("RECORD.DAT");
  r = Run({"record", "--samples", "2", "--interval", "0.1", "--out", file});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(Lines(ReadFile(file)).size(), 9u);
  EXPECT_NE(ReadFile(file).find("Offset-Value [\xB5m]:"), std::string::npos) << "the file keeps its byte";
  EXPECT_EQ(Run({"record", "--samples", "2", "--interval", "0.1", "--out", file}).exitCode, 7);
}

// A sensor that answers everything but the recorder's polls: the header is
// out, the recording ends after one time-out with the silent sensor's code.
TEST_F(CommandLine, ARecordingWithoutAnswersEndsAsSilent) {
  StartSensor({"--fault", "no-answer@18"});
  const ChildResult r = Run({"record", "--samples", "5", "--interval", "0.1"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.err.find("stopped answering after 0 samples"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 7u) << "the header only";
}

TEST_F(CommandLine, VideoGivesOneProfileAsCsv) {
  StartSensor();
  const ChildResult r = Run({"video"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_EQ(lines[0].rfind("sample,x [pixel],intensity [counts]", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("1,0,", 0), 0u) << lines[1];
}

// Each way of failing has its own code and says why on standard error.
TEST_F(CommandLine, FailuresHaveTheirOwnCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> sensor;  // empty: no sensor, no device
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const std::string bad = In("bad.ini");
  std::ofstream(bad, std::ios::binary) << "[PARA0]\r\nPower = strong\r\n\r\n";
  const Case cases[] = {
      {"no device", {}, {"identify"}, 3, "cannot open"},
      {"silent sensor", {"--fault", "no-answer"}, {"identify"}, 4, "does not answer"},
      {"silent at another rate", {"--baud", "4"}, {"identify"}, 4, "does not answer at 19200 baud"},
      {"another series", {"--series", "pv"}, {"identify"}, 5, "no M-OPT-QX"},
      {"newer firmware", {"--firmware", "317"}, {"identify"}, 5, "firmware 3.17"},
      {"malformed file", {}, {"send", "--from", bad, "ram"}, 6, "Power not an integer"},
      {"missing file", {}, {"compare", In("none.ini")}, 6, "cannot read"},
      {"wrong baud rate", {}, {"--baud", "1200", "identify"}, 2, "--baud"},
      {"unknown verb", {}, {"calibrate"}, 2, "calibrate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool needsSensor = !c.sensor.empty() || c.code == 6;
    if (needsSensor) StartSensor(c.sensor);
    const ChildResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    StopSensor();
  }
}

}  // namespace

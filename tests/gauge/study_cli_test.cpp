// The study verb against qx-sensor-sim on a pseudo-terminal: a table of
// studies with a set noise (the sensor's --noise) and a set bias (the
// reference given against the object's size), each checked against the
// figures worked out here from the CSV of the values; every frame of a RUN
// at 115200 baud in the study; the report's files and the failure codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"

namespace fs = std::filesystem;

namespace {

// The standing object of the QX-25 measures about this size (µm).
constexpr double kObject = 15415;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "Name: value ..." lines of standard output by name.
std::map<std::string, std::string> Fields(const std::string& out) {
  std::map<std::string, std::string> f;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) f.emplace(line.substr(0, colon), line.substr(colon + 2));
  }
  return f;
}

// The values of the CSV ("measurement,M-VAL[um]" then "i,value").
std::vector<double> CsvValues(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  for (int i = 1; std::getline(in, line); ++i) {
    const std::size_t comma = line.find(',');
    EXPECT_EQ(std::stoi(line.substr(0, comma)), i);
    v.push_back(std::stod(line.substr(comma + 1)));
  }
  return v;
}

std::string Fixed(double v, int decimals) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << v;
  return s.str();
}

class StudyCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so it needs the writable buffer of pattern; every file
    // of a test (the link, HOME, TMPDIR, CSVs, reports) then lives in this one fresh directory.
    std::string pattern = (fs::temp_directory_path() / "qx-study-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    link = (dir / "tty").string();
  }
  void TearDown() override {
    // The sensor is stopped before the directory holding its link is removed; errors from
    // remove_all are ignored.
    sensor.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void StartSensor(std::vector<std::string> extra) {
    SensorOptions options;
    options.seconds = 120;
    options.more = std::move(extra);
    ASSERT_TRUE(sensor.Start(link, options));
    // Run passes this path as --port, so no command may start before the link exists.
    ASSERT_TRUE(sensor.WaitForLink(true));
  }
  ChildResult Run(const std::vector<std::string>& args) {
    // Options given before the verb are global (the --baud of KeepsPaceWithRunAt115200 goes here);
    // the verb and its options follow.
    std::vector<std::string> argv{QX_PRODUCT, "--port", link};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string home = (dir / "home").string();
    fs::create_directories(home);
    // HOME and TMPDIR point inside the test directory, so whatever the program writes under either
    // is removed in TearDown.
    return RunChild(argv, {"HOME=" + home, "PATH=/usr/bin:/bin", "TMPDIR=" + dir.string()});
  }
  std::string In(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  std::string link;
  SensorProcess sensor;
};

TEST_F(StudyCommand, TableOfStudiesAgainstIndependentFigures) {
  struct Case {
    const char* what;
    const char* noise;
    double reference, tolerance;
    int count;
    int code;
    std::vector<std::string> reasonHas, reasonLacks;
  };
  // The Cgk case moves the reference 95 µm below the object, so the bias is about +95 µm against
  // 0.1 × T = 100 µm, leaving Cgk = (100 − |bias|) / (3s) near zero while Cg stays as in the
  // capable case.
  const Case cases[] = {
      {"capable", "1", kObject, 1000, 30, 0, {"Cg and Cgk >= 1.33"}, {"< 1.33"}},
      {"not capable by Cg", "4", kObject, 200, 30, 1, {"Cg 0."}, {"resolution"}},
      {"not capable by Cgk (bias)", "1", kObject - 95, 1000, 30, 1, {"Cgk 0."}, {"Cg 0", "Cg 1", "resolution"}},
      {"zero spread", "0", kObject, 1000, 20, 1, {"no spread (s = 0)"}, {}},
      {"too few values", "1", kObject, 1000, 6, 1, {"too few values: 6 of at least 10"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own sensor with its noise; it is stopped before the checks so the next
    // case can start a new one on the same link.
    StartSensor({"--noise", c.noise});
    const std::string csv = In(std::string(c.what) + ".csv");
    const ChildResult r = Run({"study", "--reference", Fixed(c.reference, 1), "--tolerance", Fixed(c.tolerance, 1),
                               "--count", std::to_string(c.count), "--csv", csv});
    sensor.Stop();
    EXPECT_EQ(r.exitCode, c.code) << r.out << r.err;
    auto f = Fields(r.out);
    const std::string& verdict = f["Verdict"];
    for (const std::string& s : c.reasonHas) EXPECT_NE(verdict.find(s), std::string::npos) << verdict;
    for (const std::string& s : c.reasonLacks) EXPECT_EQ(verdict.find(s), std::string::npos) << verdict;
    // The program reports how many values it studied and how many frames arrived; both must equal
    // --count.
    EXPECT_EQ(f["Count"], std::to_string(c.count) + " (frames delivered: " + std::to_string(c.count) + ")");

    // The figures are worked out again from the CSV the program wrote, so the check does not
    // depend on the sensor's noise.
    const std::vector<double> v = CsvValues(ReadFile(csv));
    ASSERT_EQ(v.size(), static_cast<std::size_t>(c.count));
    double sum = 0, squares = 0;
    for (double x : v) sum += x, squares += x * x;
    const double n = static_cast<double>(v.size());
    // Sample standard deviation from the sums: s = sqrt((Σx² − (Σx)²/n) / (n − 1)); max(0, …)
    // keeps rounding from giving a negative under the root when every value is equal.
    const double mean = sum / n, s = std::sqrt(std::max(0.0, squares - sum * sum / n) / (n - 1));
    const double bias = mean - c.reference;
    EXPECT_EQ(f["Mean"], Fixed(mean, 3) + " µm");
    EXPECT_EQ(f["Bias"], Fixed(bias, 3) + " µm");
    // Cg and Cgk are expected only with at least 10 values and a spread above zero; otherwise the
    // program prints "-" for both and a verdict in the form "- (reason)".
    if (c.count >= 10 && s > 0) {
      EXPECT_EQ(f["s"], Fixed(s, 4) + " µm");
      const double cg = 0.2 * c.tolerance / (6 * s), cgk = (0.1 * c.tolerance - std::fabs(bias)) / (3 * s);
      // The printed figure is cut, not rounded, to two decimals: cg = 1.339 gives floor(133.9) /
      // 100 = 1.33.
      EXPECT_NEAR(std::stod(f["Cg"]), std::floor(cg * 100) / 100, 1e-9);
      EXPECT_NEAR(std::stod(f["Cgk"]), std::floor(cgk * 100) / 100, 1e-9);
      // The exit code is 0 exactly when both unrounded figures reach 1.33.
      EXPECT_EQ(c.code == 0, cg >= 1.33 && cgk >= 1.33);
    } else {
      EXPECT_EQ(f["Cg"], "-");
      EXPECT_EQ(f["Cgk"], "-");
      EXPECT_EQ(verdict.rfind("- (", 0), 0u) << verdict;
    }
  }
}

// RUN at 115200 baud: every frame delivered lands in the study, none skipped.
TEST_F(StudyCommand, KeepsPaceWithRunAt115200) {
  StartSensor({"--baud", "4"});
  const std::string csv = In("fast.csv");
  const ChildResult r =
      Run({"--baud", "115200", "study", "--reference", "15415", "--tolerance", "1000", "--count", "400", "--csv", csv});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // At 115200 baud, all 400 frames delivered must be studied, none dropped.
  EXPECT_EQ(Fields(r.out)["Count"], "400 (frames delivered: 400)");
  EXPECT_EQ(CsvValues(ReadFile(csv)).size(), 400u);
}

// The report beside the CSV; files that exist need --force; a report that
// cannot be written and a sensor that falls silent have their codes.
TEST_F(StudyCommand, FilesAndFailures) {
  StartSensor({});
  const std::string pdf = In("study.pdf"), csv = In("study.csv");
  const std::vector<std::string> study{"study", "--reference", "15415", "--tolerance", "1000", "--count", "12"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> a = study;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  // The first run writes both files; the report must start with the PDF signature and leave no
  // ".part" file behind.
  ChildResult r = Run(with({"--report", pdf, "--csv", csv}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_FALSE(fs::exists(pdf + ".part"));

  // The report now exists, so without --force the run ends with code 7 before measuring anything:
  // standard output stays empty.
  r = Run(with({"--report", pdf}));
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing measured when a file may not be written";
  EXPECT_EQ(Run(with({"--report", pdf, "--force"})).exitCode, 0);

  // A report in a directory that does not exist also gives code 7.
  r = Run(with({"--report", In("none/study.pdf")}));
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_NE(r.err.find("cannot write the report"), std::string::npos) << r.err;

  // Each of these is an argument error, code 2: no reference, a zero tolerance, a zero count, and
  // --tolerance given to identify.
  for (const auto& args : {std::vector<std::string>{"study", "--tolerance", "100"},
                           std::vector<std::string>{"study", "--reference", "1", "--tolerance", "0"},
                           std::vector<std::string>{"study", "--reference", "1", "--tolerance", "9", "--count", "0"},
                           std::vector<std::string>{"identify", "--tolerance", "9"}})
    EXPECT_EQ(Run(args).exitCode, 2) << args.back();
  sensor.Stop();

  // With this fault the sensor stops answering; the study ends with code 4 and reports that none
  // of the 12 measurements came.
  StartSensor({"--fault", "no-answer@8"});
  r = Run(study);
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.err.find("stopped answering after 0 of 12 measurements"), std::string::npos) << r.err;
}

}  // namespace

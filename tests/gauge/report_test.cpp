// The study's report as a reader gets it: the PDF renders (pdftoppm), has
// one page, and its text layer (pdftotext) holds the verdict, Cg and Cgk;
// it appears only when complete; the CSV holds the raw values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gauge/study_report.h"
#include "platform/qt/toolkit/toolkit.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tools run with only PATH=/usr/bin:/bin in their environment and are also called by full
// path.
ChildResult Tool(const std::vector<std::string>& argv) { return RunChild(argv, {"PATH=/usr/bin:/bin"}); }

class Report : public ::testing::Test {
 protected:
  // Fonts need the toolkit's application.
  static void SetUpTestSuite() { qx::ui::initToolkit(); }
  static void TearDownTestSuite() { qx::ui::shutDownToolkit(); }
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-gauge-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the buffer and creates the folder, which is why the
    // pattern is a mutable string; TearDown removes the folder with everything written into it.
    dir = ::mkdtemp(pattern.data());
    station.identity = "M-OPT-QX-25 Laser-Shadow 25 mm";
    station.firmware = "3.16";
    station.device = "/dev/ttyUSB0";
    station.sets.Teach_Value = 2048;
    station.sets.um_Slope = 6400;
    station.sets.um_Offset = 32767;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Builds 50 values of 15415 + bias + spread * offset, where (i * 7) % 11 - 5 cycles through
  // -5..5. Index 31 gives 217 % 11 = 8, an offset of 3, and then gets 40 * spread more. With
  // spread 0.3 and bias 1 that is 15415 + 1 + 0.9 + 12 = 15428.9, the 32nd value, which the report
  // must list as point 32.
  gauge::StudyRecord Study(double spread, double bias) {
    gauge::StudyRecord s;
    s.inputs = {15415, 300, gauge::ResolutionFromSlope(station.sets.um_Slope)};
    s.mode = gauge::StudyMode::Continuous;
    for (int i = 0; i < 50; ++i) s.values.push_back(15415 + bias + spread * ((i * 7) % 11 - 5));
    s.values[31] += 40 * spread;  // one point beyond the control limits
    // The result and chart are computed from the final values, so they include the raised point.
    s.result = gauge::Evaluate(s.values, s.inputs);
    s.chart = gauge::ComputeImr(s.values);
    s.when = "2026-12-14 17:05:00";
    return s;
  }

  fs::path dir;
  gauge::StationInfo station;
};

TEST_F(Report, OnePageWithVerdictAndFiguresInItsText) {
  struct Case {
    const char* what;
    double spread, bias;
    const char* verdict;
  };
  for (const Case& c : {Case{"capable", 0.3, 1, "Verdict: capable"}, Case{"not capable", 3, 25, "Verdict: not capable"}}) {
    SCOPED_TRACE(c.what);
    const gauge::StudyRecord study = Study(c.spread, c.bias);
    const fs::path pdf = dir / (std::string(c.what) + ".pdf"), csv = dir / (std::string(c.what) + ".csv");
    ASSERT_EQ(gauge::WriteStudyFiles(station, study, pdf.string(), csv.string()), 0);
    // A successful write leaves no .part file beside the PDF.
    EXPECT_FALSE(fs::exists(pdf.string() + ".part"));

    const ChildResult info = Tool({"/usr/bin/pdfinfo", pdf.string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // pdfinfo prints "Pages:" followed by the count; the six characters of that label are skipped
    // before stoi reads the number.
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    EXPECT_EQ(std::stoi(info.out.substr(pages + 6)), 1) << info.out;
    EXPECT_NE(info.out.find("pts (A4)"), std::string::npos) << info.out;

    const ChildResult text = Tool({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(c.verdict), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Cg   "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Cgk  "), std::string::npos) << text.out;
    // The figures must appear in the same text that CapabilityText gives for the computed Cg and
    // Cgk.
    EXPECT_NE(text.out.find(gauge::CapabilityText(study.result.cg)), std::string::npos);
    EXPECT_NE(text.out.find(gauge::CapabilityText(study.result.cgk)), std::string::npos);
    for (const char* must : {"M-OPT-QX-25", "3.16", "Teach-Value", "um-Slope", "Checked by:",
                             "rule 1: point 32 beyond the limits", "2026-12-14 17:05:00"})
      EXPECT_NE(text.out.find(must), std::string::npos) << must << "\n" << text.out;

    // At 40 dpi pdftoppm writes page one as <prefix>-1.png; a file above 1000 bytes is taken to be
    // a rendered page.
    const ChildResult png = Tool({"/usr/bin/pdftoppm", "-png", "-r", "40", pdf.string(), (dir / c.what).string()});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    EXPECT_GT(fs::file_size(dir / (std::string(c.what) + "-1.png")), 1000u);

    const std::string values = ReadFile(csv);
    // The CSV starts with its header and measurement number 1, and each line ends in CRLF. There
    // are 51 newlines in all: the header and one line for each of the 50 values.
    EXPECT_EQ(values.rfind("measurement,M-VAL[um]\r\n1,", 0), 0u) << values;
    EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), 51);
  }
}

// No spread: dashes and the reason in place of figures; the page still renders.
TEST_F(Report, ZeroSpreadGivesDashes) {
  gauge::StudyRecord study = Study(0, 0);
  // Twenty equal values give s = 0, so the result and the chart must be computed again from them.
  study.values.assign(20, 15415);
  study.result = gauge::Evaluate(study.values, study.inputs);
  study.chart = gauge::ComputeImr(study.values);
  const fs::path pdf = dir / "flat.pdf";
  // An empty CSV path writes only the PDF and still returns 0.
  ASSERT_EQ(gauge::WriteStudyFiles(station, study, pdf.string(), {}), 0);
  const ChildResult text = Tool({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"});
  EXPECT_NE(text.out.find("Verdict: -"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("no spread (s = 0)"), std::string::npos) << text.out;
}

// A report that cannot be written leaves nothing behind; one that replaces
// an older report replaces it whole.
TEST_F(Report, WrittenWholeOrNotAtAll) {
  const gauge::StudyRecord study = Study(0.3, 0);
  const fs::path missing = dir / "no-such-folder" / "r.pdf";
  // A PDF path in a folder that does not exist gives -1 and leaves no .part file behind; a CSV
  // path in that folder gives -2.
  EXPECT_EQ(gauge::WriteStudyFiles(station, study, missing.string(), {}), -1);
  EXPECT_FALSE(fs::exists(missing.string() + ".part"));
  EXPECT_EQ(gauge::WriteStudyFiles(station, study, {}, missing.string() + ".csv"), -2);

  const fs::path pdf = dir / "r.pdf";
  // An older file at the target path must be replaced whole, so the result starts with the PDF
  // signature.
  std::ofstream(pdf) << "an older report";
  ASSERT_EQ(gauge::WriteStudyFiles(station, study, pdf.string(), {}), 0);
  EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);
}

}  // namespace

// Graph export: the roll history and the VIDEO profile as CSV read back by
// an RFC 4180 reader, the graphs as PNG and SVG, refusals, and the EXPORT
// button in the middle of RUN and VIDEO, which go on.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/export.h"
#include "display/run.h"
#include "display/threshold.h"
#include "platform/graph_export.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"
#include "tests/stats/csv_reader.h"

namespace {

class Export : public Scenario {
 protected:
  std::string File(const char* name) const { return (dir() / name).string(); }
  // Header line, then every line with as many fields as the header.
  static void ExpectShape(const Table& t, std::size_t lines, std::size_t fields) {
    ASSERT_EQ(t.size(), lines + 1);
    for (const auto& row : t) ASSERT_EQ(row.size(), fields);
  }
  // The identification fields: on the first data line only.
  static void ExpectIdentification(const Table& t, const std::string& sensor) {
    const std::size_t n = t[0].size();
    EXPECT_EQ(t[0][n - 2], "sensor");
    EXPECT_EQ(t[0][n - 1], "exported");
    EXPECT_EQ(t[1][n - 2], sensor);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(QString::fromStdString(t[1][n - 1])).hasMatch())
        << t[1][n - 1];
    for (std::size_t r = 2; r < t.size(); ++r) {
      EXPECT_EQ(t[r][n - 2], "");
      EXPECT_EQ(t[r][n - 1], "");
    }
  }
};

TEST_F(Export, RollHistoryRoundTrip) {
  withSensor = false;
  Boot();
  // A sensor text that needs quoting, with the byte 0xB5 (µ).
  Sensor().szVersion = "M-OPT-QX-25, \"lab\" 3\xB5m";
  for (std::size_t i = 0; i < Displays().arrayNORM.size(); ++i) Displays().arrayNORM[i] = static_cast<double>(i) + 0.25;
  ASSERT_EQ(ExportGraph(Session().pPA, MAIN_GRAPH_ROLL, File("roll.csv").c_str()), 0);
  const Table t = ReadCsv(File("roll.csv"));
  ExpectShape(t, 100, 9);
  EXPECT_EQ(t[0][0], "sample (100 = newest)");
  EXPECT_EQ(t[0][4], "measured value [pixel]");
  for (std::size_t k = 0; k < 100; ++k) {
    EXPECT_EQ(t[k + 1][0], std::to_string(k + 1));
    for (std::size_t i = 0; i < 6; ++i) ASSERT_EQ(std::stod(t[k + 1][i + 1]), Displays().arrayNORM[6 * k + i]);
  }
  ExpectIdentification(t, "M-OPT-QX-25, \"lab\" 3\xC2\xB5m");
}

TEST_F(Export, ProfileRoundTripWithTheThresholdLines) {
  withSensor = false;
  Boot();
  Sensor().szVersion.clear();
  for (std::size_t i = 0; i < 256; ++i) {
    Sensor().adcbuf[i] = static_cast<std::uint16_t>(i);
    Displays().thdArray[i] = 100;
    Sensor().thdArrayEE[i] = static_cast<std::uint16_t>(50 + i % 7);
    Displays().thdArrayDYN[i] = 77;
  }
  SetCtrlVal(Session().pPara2, PARA2_VTHDMODE, 1);  // AUTO: the line drawn is the stored one
  ASSERT_EQ(ExportGraph(Session().pPA, MAIN_GRAPH_VIDEO, File("profile.CSV").c_str()), 0);
  const Table t = ReadCsv(File("profile.CSV"));
  ExpectShape(t, 256, 9);
  EXPECT_EQ(t[0][2], "intensity [counts]");
  EXPECT_EQ(t[0][3], "threshold drawn [counts]");
  for (std::size_t i = 0; i < 256; ++i) {
    const auto& row = t[i + 1];
    EXPECT_EQ(std::stod(row[1]), Sensor().xArray[i]);
    EXPECT_EQ(std::stoi(row[2]), Sensor().adcbuf[i]);
    EXPECT_EQ(std::stoi(row[3]), Sensor().thdArrayEE[i]);
    EXPECT_EQ(std::stoi(row[4]), Displays().thdArray[i]);
    EXPECT_EQ(std::stoi(row[5]), Sensor().thdArrayEE[i]);
    EXPECT_EQ(std::stoi(row[6]), Displays().thdArrayDYN[i]);
  }
  ExpectIdentification(t, "");
}

// Pictures of every graph, through the script action; what cannot be
// exported is refused and leaves no file.
TEST_F(Export, PicturesAndRefusals) {
  Boot();
  At(1.0, "press main 5");
  At(2.5, "press main 3");
  At(3.0, "export main \"video graph\" " + File("video.png"));
  At(3.0, "export main \"bar graph\" " + File("bar.svg"));
  At(3.0, "export main \"roll graph\" " + File("roll.svg"));
  RunUntil(3.5);
  const QImage png(QString::fromStdString(File("video.png")));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(2 * 436, 2 * 190));  // twice the graph's screen size
  for (const char* name : {"bar.svg", "roll.svg"}) {
    QFile f(QString::fromStdString(File(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QXmlStreamReader xml(&f);
    ASSERT_TRUE(xml.readNextStartElement()) << name;
    EXPECT_EQ(xml.name(), QStringLiteral("svg")) << name;
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
  }
  struct Refusal {
    int control;
    const char* file;
  };
  for (const Refusal& r : {Refusal{MAIN_GRAPH_BAR, "bar.csv"}, Refusal{MAIN_GRAPH_VIDEO, "video.txt"},
                           Refusal{MAIN_STATUS, "status.png"}, Refusal{MAIN_GRAPH_VIDEO, "no/such/dir/v.png"}}) {
    EXPECT_LT(ExportGraph(Session().pPA, r.control, File(r.file).c_str()), 0) << r.file;
    EXPECT_FALSE(std::filesystem::exists(File(r.file))) << r.file;
  }
}

// EXPORT in the middle of RUN: the file dialog's answer, the roll history
// written, and RUN goes on without a time-out.  In VIDEO the press waits
// for the cycle's blocks and the loop goes on too.
TEST_F(Export, ButtonDuringRunAndVideo) {
  Boot();
  At(1.0, "press main 4");
  At(2.0, "answer file " + File("run.csv"));
  At(2.0, "press main \"EXPORT button\"");
  AtTime(3.0, [this] { EXPECT_EQ(Session().stop_flag, 0); });
  At(3.0, "press main 3");
  At(3.5, "press main 5");
  At(4.5, "answer file " + File("video.csv"));
  At(4.5, "press main \"EXPORT button\"");
  AtTime(6.0, [this] { EXPECT_EQ(Session().stop_flag, 0); });
  At(6.0, "press main 3");
  RunUntil(7.0);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  const Table run = ReadCsv(File("run.csv"));
  ExpectShape(run, 100, 9);
  EXPECT_EQ(run[0][1], "upper limit [pixel]");
  EXPECT_NE(run[100][4], "0");  // the newest sample is a real one
  const Table video = ReadCsv(File("video.csv"));
  ExpectShape(video, 256, 9);
  EXPECT_EQ(video[0][2], "intensity [counts]");
}

}  // namespace

// The record viewer window offscreen, on a record the recorder wrote: the
// header fields, the values plotted over time, the statistics with and
// without a band, the CSV export read back; a refused file; a picture.
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <qcustomplot.h>

#include <cmath>
#include <string>

#include "display/statistics.h"
#include "tests/stats/csv_reader.h"
#include "tests/viewer/record_fixture.h"
#include "viewer/record_viewer.h"

namespace {

using qx::viewer::RecordViewer;

std::string Shown(const RecordViewer& v, const char* name) {
  for (QWidget* w : v.findChildren<QWidget*>()) {
    if (w->accessibleName() != QString::fromUtf8(name)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  }
  ADD_FAILURE() << "nothing named " << name;
  return {};
}

TEST_F(RecordedFile, ViewerShowsTheRecordAndItsStatistics) {
  const std::string path = Record();
  RecordViewer viewer;
  ASSERT_TRUE(viewer.open(path)) << viewer.note().toStdString();
  EXPECT_EQ(viewer.note(), QString());
  EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Record viewer - RECORD.DAT"));
  EXPECT_EQ(Shown(viewer, "Interval [s]"), "0.1");
  EXPECT_EQ(Shown(viewer, "Samples"), "25 read of 25");

  // The values over time: sample k at k x 0.1 s.
  auto* plot = viewer.findChild<QCustomPlot*>();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->graph(0)->dataCount(), kSamples);
  EXPECT_DOUBLE_EQ(plot->graph(0)->data()->at(0)->key, 0.1);
  EXPECT_DOUBLE_EQ(plot->graph(0)->data()->at(kSamples - 1)->key, 2.5);
  EXPECT_TRUE(plot->interactions().testFlag(QCP::iRangeZoom));
  EXPECT_TRUE(plot->interactions().testFlag(QCP::iRangeDrag));

  // Without a band: the spread, but no OK/NOK and no capability.
  viewer.setBand({0, 0, 0});
  MeasurementStatistics e{};
  for (const RecordSample& s : viewer.samples()) AddMeasurement(e, s.mvalue, true);
  ASSERT_GT(StandardDeviation(e), 0.0);
  EXPECT_EQ(Shown(viewer, "measurement count"), "25");
  EXPECT_EQ(Shown(viewer, "mean"), FormatFixed(e.mean, 2));
  EXPECT_EQ(Shown(viewer, "standard deviation"), FormatFixed(StandardDeviation(e), 2));
  const double slope = viewer.header().slopeUmPerPixel, offset = viewer.header().offsetUm;
  EXPECT_EQ(Shown(viewer, "maximum in mm"), FormatFixed((e.maximum * slope + offset) / 1000, 3));
  EXPECT_EQ(Shown(viewer, "OK count"), "-");
  EXPECT_EQ(Shown(viewer, "Cp"), "-");
  EXPECT_EQ(plot->graph(1)->dataCount(), 0);

  // A band around the middle of the sweep: both kinds of values, and the lines drawn.
  viewer.setBand({2048, 200, 150});
  int ok = 0;
  for (const RecordSample& s : viewer.samples()) ok += s.mvalue >= 1898 && s.mvalue <= 2248;
  ASSERT_GT(ok, 0);
  ASSERT_LT(ok, kSamples);
  EXPECT_EQ(Shown(viewer, "OK count"), std::to_string(ok));
  EXPECT_EQ(Shown(viewer, "NOK count"), std::to_string(kSamples - ok));
  EXPECT_EQ(Shown(viewer, "Cpk"), FormatFixed(Capability(e, 1898, 2248).cpk, 2));
  EXPECT_EQ(plot->graph(1)->data()->at(0)->value, 2248);
  EXPECT_EQ(plot->graph(2)->data()->at(0)->value, 1898);

  // Export: every sample with its time, and the record's identification.
  ASSERT_TRUE(viewer.exportCsv(File("record.csv")));
  const Table t = ReadCsv(File("record.csv"));
  ASSERT_EQ(t.size(), static_cast<std::size_t>(kSamples + 1));
  EXPECT_EQ(t[0][2], "M-VALUE [pixel]");
  EXPECT_EQ(t[0][9], "sensor offset [um]");
  for (std::size_t i = 0; i < viewer.samples().size(); ++i) {
    ASSERT_EQ(t[i + 1].size(), t[0].size());
    EXPECT_NEAR(std::stod(t[i + 1][1]), 0.1 * static_cast<double>(i + 1), 1e-9);
    EXPECT_LE(t[i + 1][1].size(), 3u) << t[i + 1][1];  // 0.3, not 0.30000000000000004
    EXPECT_EQ(std::stol(t[i + 1][2]), viewer.samples()[i].mvalue);
    EXPECT_EQ(std::stol(t[i + 1][6]), viewer.samples()[i].um);
  }
  EXPECT_EQ(t[1][7], viewer.header().date);
  EXPECT_EQ(t[2][7], "");

  // The picture an operator would look at.
  viewer.show();
  const QImage shot = viewer.grab().toImage();
  EXPECT_GE(shot.width(), 900);
  EXPECT_GE(shot.height(), 560);
}

TEST_F(RecordedFile, ViewerRefusesWhatIsNoRecordAndSaysWhy) {
  withSensor = false;
  WriteBytes(File("notes.dat"), "shopping list\r\n");
  RecordViewer viewer;
  EXPECT_FALSE(viewer.open(File("notes.dat")));
  EXPECT_EQ(viewer.note().toStdString(),
            "notes.dat was not opened. This is not a record file: it does not begin with \"Date:\".");
  EXPECT_EQ(Shown(viewer, "measurement count"), "0");
  EXPECT_EQ(Shown(viewer, "mean"), "-");
  EXPECT_EQ(Shown(viewer, "Date"), "-");
  EXPECT_FALSE(viewer.exportCsv(File("notes.csv")));
  EXPECT_FALSE(std::filesystem::exists(File("notes.csv")));
}

}  // namespace

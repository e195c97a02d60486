// The program's --view option: the record viewer alone, its picture with
// --screenshot; a file that is no record is refused with the reason.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>

namespace {

// The viewer process's exit code and everything it wrote to standard error.
struct Outcome {
  int code;
  QString errors;
};

// Runs the program named by the QX_PRODUCT macro in view mode, asking for a screenshot, and waits
// up to 60 s for it to exit.
Outcome View(const QString& file, const QString& png) {
  QProcess p;
  p.start(QStringLiteral(QX_PRODUCT), {QStringLiteral("--view"), file, QStringLiteral("--screenshot"), png});
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(ViewOption, ShowsARecordAndRefusesTheRest) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString record = dir.filePath(QStringLiteral("RECORD.DAT"));
  // Written in binary mode so the CRLF line ends reach the file unchanged.
  std::ofstream(record.toStdString(), std::ios::binary)
      << "Date:\t12-14-2026\r\nTime:\t10:20:30\r\nTime-Increment[s]:\t0.5\r\nNumber of Samples:\t2\r\n"
         "Offset-Value [\xB5m]:\t0\r\nSlope-Value [\xB5m/pixel]:\t6.25\r\n"
         "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n2051\t1800\t2051\t2\t12818\r\n"
         "2060\t1809\t2060\t2\t12875\r\n";
  const Outcome shown = View(record, dir.filePath(QStringLiteral("viewer.png")));
  EXPECT_EQ(shown.code, 0) << shown.errors.toStdString();
  // A non-null image shows a readable picture file was written.
  const QImage shot(dir.filePath(QStringLiteral("viewer.png")));
  EXPECT_FALSE(shot.isNull());

  const QString other = dir.filePath(QStringLiteral("other.dat"));
  std::ofstream(other.toStdString(), std::ios::binary) << "no record here\n";
  const Outcome refused = View(other, dir.filePath(QStringLiteral("refused.png")));
  // A refused file gives exit code 1, and the reader's reason appears on standard error.
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.errors.contains(QStringLiteral("This is not a record file"))) << refused.errors.toStdString();
}

}  // namespace

// The record viewer window.
#include "viewer/record_viewer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <array>
#include <utility>

#include "display/csv.h"

namespace qx::viewer {
namespace {

// Upper end of all three band spin boxes; the lower end is 0.
constexpr int kMaxPixel = 65535;
// Graph 0 carries the values in red. Graphs 1 and 2 are the upper and lower limits in green, and
// graph 3 is the set point in black. plotBand relies on this order.
const QColor kValueColour(255, 0, 0);
const QColor kLimitColour(0, 128, 0);
const QColor kSetPointColour(0, 0, 0);

// Header fields in the order of the file.
constexpr std::array<const char*, 6> kHeaderTitles = {"Date", "Time", "Interval [s]",
                                                      "Samples", "Sensor offset [µm]",
                                                      "Sensor slope [µm/pixel]"};

// Latin-1 maps every byte of the header text to one character, so no byte sequence from the file
// can be rejected as invalid.
QString FromFile(const std::string& text) { return QString::fromLatin1(text.c_str()); }

// Qt shows the special text in place of the minimum value 0, so a set point of 0 reads "none". The
// accessible name is how the box is found from outside.
QSpinBox* PixelBox(const char* name, const QString& special) {
  auto* box = new QSpinBox;
  box->setRange(0, kMaxPixel);
  box->setAccessibleName(QString::fromUtf8(name));
  if (!special.isEmpty()) box->setSpecialValueText(special);
  return box;
}

}  // namespace

RecordViewer::RecordViewer(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("record viewer"));
  setWindowTitle(QStringLiteral("Record viewer"));
  resize(980, 620);
  auto* open = new QPushButton(QStringLiteral("OPEN..."));
  open->setAccessibleName(QStringLiteral("open record button"));
  auto* exportButton = new QPushButton(QStringLiteral("EXPORT CSV..."));
  exportButton->setAccessibleName(QStringLiteral("export CSV button"));
  connect(open, &QPushButton::clicked, this, [this] { chooseFile(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { chooseExport(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open);
  buttons->addWidget(exportButton);
  buttons->addStretch(1);

  auto* headerBox = new QGroupBox(QStringLiteral("Record"));
  auto* form = new QFormLayout(headerBox);
  // Fills headerFields_ in kHeaderTitles order, which is the order the six texts in showHeader are
  // written in.
  buildHeaderFields(form);
  auto* left = new QVBoxLayout;
  left->addWidget(headerBox);
  // The statistics box must be built after the band box, because the band's change handler writes
  // into figures_.
  left->addWidget(buildBand());
  left->addWidget(buildStatistics());
  left->addStretch(1);
  auto* leftPane = new QWidget;
  leftPane->setLayout(left);
  leftPane->setFixedWidth(320);

  plot_ = new QCustomPlot;
  plot_->setAccessibleName(QStringLiteral("record graph"));
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->yAxis->setLabel(QStringLiteral("M-VALUE [pixel]"));
  plot_->addGraph()->setPen(QPen(kValueColour));
  for (const QColor& c : {kLimitColour, kLimitColour, kSetPointColour}) plot_->addGraph()->setPen(QPen(c));
  // A double-click fits the axes to all four graphs again after dragging or zooming.
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] {
    plot_->rescaleAxes();
    plot_->replot();
  });
  auto* middle = new QHBoxLayout;
  middle->addWidget(leftPane);
  middle->addWidget(plot_, 1);

  // Shows the refusal reason, the note on what a partial read left out, or the export result.
  note_ = new QLabel;
  note_->setAccessibleName(QStringLiteral("reading note"));
  note_->setWordWrap(true);
  note_->setStyleSheet(QStringLiteral("color: #A00000"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(middle, 1);
  layout->addWidget(note_);
}

void RecordViewer::buildHeaderFields(QFormLayout* form) {
  for (const char* title : kHeaderTitles) {
    auto* value = new QLabel(QStringLiteral("-"));
    value->setAccessibleName(QString::fromUtf8(title));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString::fromUtf8(title) + QLatin1Char(':'), value);
    headerFields_.push_back(value);
  }
}

QWidget* RecordViewer::buildBand() {
  auto* box = new QGroupBox(QStringLiteral("Tolerance band [pixel]"));
  auto* form = new QFormLayout(box);
  setPoint_ = PixelBox("set point", QStringLiteral("none"));
  upper_ = PixelBox("upper tolerance", {});
  lower_ = PixelBox("lower tolerance", {});
  form->addRow(QStringLiteral("Set point:"), setPoint_);
  form->addRow(QStringLiteral("Upper tolerance:"), upper_);
  form->addRow(QStringLiteral("Lower tolerance:"), lower_);
  for (QSpinBox* b : {setPoint_, upper_, lower_})
    connect(b, &QSpinBox::valueChanged, this, [this] {
      plotBand();
      showStatistics();
    });
  return box;
}

// Appends to figures_, so the order of the calls fixes which index each field has for
// showStatistics.
QLineEdit* RecordViewer::figure(const char* name) {
  auto* field = new QLineEdit(QStringLiteral("-"));
  field->setReadOnly(true);
  field->setAccessibleName(QString::fromUtf8(name));
  field->setAlignment(Qt::AlignRight);
  figures_.push_back(field);
  return field;
}

QWidget* RecordViewer::buildStatistics() {
  auto* box = new QGroupBox(QStringLiteral("Statistics of M-VALUE"));
  auto* grid = new QGridLayout(box);
  const std::array<std::pair<const char*, const char*>, 5> counts = {
      {{"COUNT", "measurement count"}, {"OK", "OK count"}, {"NOK", "NOK count"}, {"Cp", "Cp"}, {"Cpk", "Cpk"}}};
  int row = 0;
  // Five count rows, each spanning the pixel and mm columns. A unit header row follows, then four
  // rows with a pixel and an mm field each. This gives figures_ 13 entries in the order COUNT, OK,
  // NOK, Cp, Cpk, then MIN, MIN mm and so on up to SD mm.
  for (const auto& [label, name] : counts) {
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(figure(name), row++, 1, 1, 2);
  }
  grid->addWidget(new QLabel(QStringLiteral("pixel")), row, 1, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("mm")), row++, 2, Qt::AlignRight);
  const std::array<std::array<const char*, 3>, 4> spread = {{{"MIN", "minimum", "minimum in mm"},
                                                             {"MAX", "maximum", "maximum in mm"},
                                                             {"MEAN", "mean", "mean in mm"},
                                                             {"SD", "standard deviation", "standard deviation in mm"}}};
  for (const auto& [label, pixels, mm] : spread) {
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(figure(pixels), row, 1);
    grid->addWidget(figure(mm), row++, 2);
  }
  return box;
}

bool RecordViewer::open(const std::string& path) {
  // Kept even for a refused file, so chooseFile starts in that file's directory and chooseExport
  // stays off while loaded_ is false.
  path_ = path;
  const RecordReadResult r = ReadRecordFile(path, &header_, &samples_);
  loaded_ = r.accepted;
  const QString name = QFileInfo(QString::fromLocal8Bit(path.c_str())).fileName();
  setWindowTitle(QStringLiteral("Record viewer - ") + name);
  if (!r.accepted) {
    // A refused file leaves no partly read header or samples behind. The graph, band and
    // statistics then show an empty record.
    header_ = RecordHeader{};
    samples_.clear();
    note_->setText(name + QStringLiteral(" was not opened. ") + QString::fromUtf8(r.message.c_str()));
  } else {
    note_->setText(QString::fromUtf8(r.message.c_str()));
  }
  // plotValues must come before plotBand, which takes the span of its lines from graph 0's keys.
  showHeader();
  plotValues();
  plotBand();
  showStatistics();
  return r.accepted;
}

void RecordViewer::setBand(const RecordBand& band) {
  setPoint_->setValue(band.setPoint);
  upper_->setValue(band.upperTolerance);
  lower_->setValue(band.lowerTolerance);
}

RecordBand RecordViewer::band() const { return {setPoint_->value(), upper_->value(), lower_->value()}; }

QString RecordViewer::note() const { return note_->text(); }

void RecordViewer::showHeader() {
  if (!loaded_) {
    for (QLabel* f : headerFields_) f->setText(QStringLiteral("-"));
    return;
  }
  const std::array<QString, 6> texts = {
      FromFile(header_.date), FromFile(header_.time), QString::number(header_.increment),
      QStringLiteral("%1 read of %2").arg(samples_.size()).arg(header_.samples),
      QString::number(header_.offsetUm), QString::number(header_.slopeUmPerPixel, 'g', 9)};
  for (std::size_t i = 0; i < texts.size(); ++i) headerFields_[i]->setText(texts[i]);
}

void RecordViewer::plotValues() {
  // With an interval, x is in seconds: interval 0.5 and ordinal 4 give 2.0 s. With an interval of
  // 0 or less, x is the bare ordinal.
  const bool timed = header_.increment > 0;
  QVector<double> x(static_cast<qsizetype>(samples_.size())), y(x.size());
  for (qsizetype i = 0; i < x.size(); ++i) {
    const RecordSample& s = samples_[static_cast<std::size_t>(i)];
    x[i] = timed ? header_.increment * static_cast<double>(s.ordinal) : static_cast<double>(s.ordinal);
    y[i] = s.mvalue;
  }
  plot_->xAxis->setLabel(timed ? QStringLiteral("time [s]") : QStringLiteral("sample"));
  // The last argument tells QCustomPlot the keys are already in ascending order, so it does not
  // sort them.
  plot_->graph(0)->setData(x, y, true);
  plot_->rescaleAxes();
  plot_->replot();
}

// Band lines across the whole record, drawn only with a band.
void RecordViewer::plotBand() {
  const RecordBand b = band();
  const auto& values = *plot_->graph(0)->data();
  // With no values the lines still get a span of 0 to 1.
  const double first = values.isEmpty() ? 0 : values.at(0)->key;
  const double last = values.isEmpty() ? 1 : values.at(values.size() - 1)->key;
  const std::array<double, 3> levels = {static_cast<double>(BandUpperLimit(b)),
                                        static_cast<double>(BandLowerLimit(b)),
                                        static_cast<double>(b.setPoint)};
  // Graph i+1 takes levels[i]: graph 1 the upper limit, graph 2 the lower, graph 3 the set point.
  // Each line is cleared first, so removing the band also removes the lines.
  for (int i = 0; i < 3; ++i) {
    QCPGraph* line = plot_->graph(i + 1);
    line->data()->clear();
    if (HasBand(b)) line->setData({first, last}, {levels[i], levels[i]}, true);
  }
  plot_->replot();
}

void RecordViewer::showStatistics() {
  const RecordBand b = band();
  const MeasurementStatistics s = RecordStatistics(samples_, b);
  const StatisticsTexts t = FormatStatistics(s, RecordLine(header_), BandLowerLimit(b), BandUpperLimit(b));
  // OK/NOK, Cp and Cpk show kNoValue unless there is a band and at least one value. COUNT and the
  // spread figures are always filled; their mm texts come from the header's line via RecordLine.
  const bool banded = HasBand(b) && s.count > 0;
  const QString none = QString::fromLatin1(kNoValue);
  const std::array<QString, 13> texts = {
      QString::number(s.count),
      banded ? QString::number(s.okCount) : none,
      banded ? QString::number(s.nokCount) : none,
      banded ? QString::fromStdString(t.cp) : none,
      banded ? QString::fromStdString(t.cpk) : none,
      QString::fromStdString(t.minimum), QString::fromStdString(t.minimumMm),
      QString::fromStdString(t.maximum), QString::fromStdString(t.maximumMm),
      QString::fromStdString(t.mean), QString::fromStdString(t.meanMm),
      QString::fromStdString(t.deviation), QString::fromStdString(t.deviationMm)};
  for (std::size_t i = 0; i < texts.size(); ++i) figures_[i]->setText(texts[i]);
}

bool RecordViewer::exportCsv(const std::string& path) const {
  // Nothing is written without a loaded record; any nonzero result from WriteCsvFile also counts
  // as failure.
  return loaded_ && WriteCsvFile(path, RecordCsv(header_, samples_)) == 0;
}

void RecordViewer::chooseExport() {
  if (!loaded_) return;
  // Proposes the record's own name with .csv in its directory, e.g. /data/REC1.DAT gives
  // /data/REC1.csv.
  const QString start = QFileInfo(QString::fromLocal8Bit(path_.c_str())).dir().filePath(
      QFileInfo(QString::fromLocal8Bit(path_.c_str())).completeBaseName() + QStringLiteral(".csv"));
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export record as CSV"), start,
                                                    QStringLiteral("CSV files (*.csv)"));
  // An empty name means the dialog was cancelled, and the note is left as it was.
  if (file.isEmpty()) return;
  if (exportCsv(file.toLocal8Bit().toStdString()))
    note_->setText(QStringLiteral("Exported to ") + file);
  else
    note_->setText(QStringLiteral("Could not write ") + file);
}

void RecordViewer::chooseFile() {
  const QString dir = QFileInfo(QString::fromLocal8Bit(path_.c_str())).absolutePath();
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open record file"), dir,
                                                    QStringLiteral("Record files (*.dat *.DAT);;All files (*)"));
  // A successful open replaces the record shown; a refused one clears the display and puts the
  // reason in the note.
  if (!file.isEmpty()) open(file.toLocal8Bit().toStdString());
}

}  // namespace qx::viewer

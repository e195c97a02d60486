// The record viewer: a window of its own that shows one record file of the
// data recorder: its header fields, the measured values over time (drag to
// pan, wheel to zoom, double-click to see everything again), the
// statistics of the values against a tolerance band the operator enters
// (or the band of the parameter record when opened from the recorder
// panel), and exports the record as CSV.  A file that is not a record file
// is refused with the reason; a damaged or huge one is shown as far as it
// could be read, with a note saying what was left out.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "recorder/record_reader.h"
#include "recorder/record_view.h"

class QCustomPlot;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace qx::viewer {

class RecordViewer : public QWidget {
 public:
  explicit RecordViewer(QWidget* parent = nullptr);

  // Reads the file and shows it; false when it was refused (the window then
  // shows the reason and nothing else).
  bool open(const std::string& path);
  void setBand(const RecordBand& band);
  RecordBand band() const;
  // Writes the record as CSV; false when the file could not be written.
  bool exportCsv(const std::string& path) const;

  const std::vector<RecordSample>& samples() const { return samples_; }
  const RecordHeader& header() const { return header_; }
  // The note under the graph: why a file was refused or what was left out.
  QString note() const;

 private:
  void buildHeaderFields(QFormLayout* form);
  QWidget* buildBand();
  QWidget* buildStatistics();
  void showHeader();
  void plotValues();
  void plotBand();
  void showStatistics();
  void chooseExport();
  void chooseFile();
  QLineEdit* figure(const char* name);

  std::string path_;
  RecordHeader header_{};
  std::vector<RecordSample> samples_;
  bool loaded_ = false;
  QCustomPlot* plot_ = nullptr;
  QLabel* note_ = nullptr;
  std::vector<QLabel*> headerFields_;
  QSpinBox* setPoint_ = nullptr;
  QSpinBox* upper_ = nullptr;
  QSpinBox* lower_ = nullptr;
  std::vector<QLineEdit*> figures_;
};

}  // namespace qx::viewer

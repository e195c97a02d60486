// What a finished study hands over: the one-page report (who measured with
// which sensor and settings, the inputs, the figures, the run chart and the
// moving ranges with their limits, the verdict, a "checked by" line) and the
// raw values as CSV.  The page is described here and drawn by the platform.
#pragma once

#include <string>
#include <vector>

#include "com232/parameter.h"
#include "gauge/imr_chart.h"
#include "gauge/study_sink.h"
#include "gauge/type1_study.h"
#include "platform/report_page.h"

namespace gauge {

// The station the study was made on.
struct StationInfo {
  std::string identity;  // the sensor's identification text
  std::string firmware;  // "3.16"
  std::string device;    // the serial device or COM port
  ParameterRecord sets{};
};

// The station as the program holds it now (identification and the record).
StationInfo CurrentStation(const std::string& device);
// µm per digit of M-VAL[um] from the calibration slope (µm per pixel x 1024).
double ResolutionFromSlope(std::uint32_t umSlope);

struct StudyRecord {
  StudyInputs inputs;
  StudyMode mode;
  std::vector<double> values;
  StudyResult result;
  ImrChart chart;
  std::string when;  // "YYYY-MM-DD HH:MM:SS"
};

ReportPage BuildReportPage(const StationInfo& station, const StudyRecord& study);
// "measurement,M-VAL[um]" and one line per value (RFC 4180, CR LF).
std::string ValuesCsv(const std::vector<double>& values);

// Both files, each written beside its target and renamed; 0, or -1 when
// the report, -2 when the CSV could not be written.  An empty path is skipped.
int WriteStudyFiles(const StationInfo& station, const StudyRecord& study, const std::string& pdfPath,
                    const std::string& csvPath);

}  // namespace gauge

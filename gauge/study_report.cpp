// The report page, the CSV of the values and writing both.
#include "gauge/study_report.h"

#include <cstdio>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/csv.h"

namespace gauge {
namespace {

std::string Fixed(double v, int decimals) { return FigureText(v, decimals); }
std::string Int(unsigned v) { return std::to_string(v); }

// An empty identity, firmware or port prints as -.
ReportBlock StationBlock(const StationInfo& s) {
  return {"Station and sensor",
          {{"Sensor", s.identity.empty() ? "-" : s.identity},
           {"Firmware", s.firmware.empty() ? "-" : s.firmware},
           {"Port", s.device.empty() ? "-" : s.device}}};
}

// Each field prints as its raw integer; paired fields share a row joined by a slash.
ReportBlock Para0Block(const ParameterRecord& p) {
  return {"Parameter set PARA0",
          {{"Power / Power-Mode", Int(p.Power) + " / " + Int(p.Power_Mode)},
           {"Eval-Mode", Int(p.Eval_Mode)},
           {"Eval-Begin / Eval-End", Int(p.Eval_Begin) + " / " + Int(p.Eval_End)},
           {"Teach-Value", Int(p.Teach_Value)},
           {"Upper / Lower-Tolerance", Int(p.Upper_Tolerance) + " / " + Int(p.Lower_Tolerance)},
           {"Average", Int(p.Average)},
           {"Ext.Trigger-Mode", Int(p.Ext_Trigger_Mode)}}};
}

ReportBlock Para1Block(const ParameterRecord& p) {
  return {"Parameter set PARA1",
          {{"Video-Thd-Fix / -Auto", Int(p.Video_Thd_Fix) + " / " + Int(p.Video_Thd_Auto)},
           {"Filter-Type", Int(p.Filter_Type)},
           {"Int.Trigger-Mode", Int(p.Int_Trigger_Mode)},
           {"RS-232-Baudrate", Int(p.RS_232_Baudrate)},
           {"um-Slope", Int(p.um_Slope) + "  (" + Fixed(p.um_Slope / 1024.0, 3) + " µm/pixel)"},
           {"um-Offset", Int(p.um_Offset) + "  (" + std::to_string(static_cast<std::int64_t>(p.um_Offset) - YOFFSET) +
                             " µm)"}}};
}

ReportBlock InputsBlock(const StudyRecord& s) {
  return {"Study",
          {{"Reference", Fixed(s.inputs.reference, 1) + " µm"},
           {"Tolerance T", Fixed(s.inputs.tolerance, 1) + " µm"},
           {"Values", std::to_string(s.result.count) + (s.mode == StudyMode::Continuous ? ", continuous" : ", one per click")},
           {"Resolution", Fixed(s.inputs.resolution, 3) + " µm (5 % of T: " +
                              Fixed(kResolutionShare * s.inputs.tolerance, 2) + " µm)"}}};
}

ReportBlock ResultsBlock(const StudyRecord& s) {
  const StudyResult& r = s.result;
  return {"Results",
          {{"Mean", FigureText(r.mean, 2) + " µm"},
           {"Standard deviation s", FigureText(r.s, 3) + " µm"},
           {"Bias", FigureText(r.bias, 2) + " µm"},
           {"Cg", CapabilityText(r.cg)},
           {"Cgk", CapabilityText(r.cgk)},
           {"Resolution <= 5 % of T", r.resolutionOk ? "yes" : "no"}}};
}

}  // namespace

// Firmware takes the number's digits: 316 gives 3, then 1, then 6, which reads 3.16; 0 leaves it
// empty, so the page shows -.
StationInfo CurrentStation(const std::string& device) {
  StationInfo s;
  s.identity = CsvText(Sensor().szVersion);
  if (Sensor().softversion != 0)
    s.firmware = std::to_string(Sensor().softversion / 100) + "." + std::to_string(Sensor().softversion % 100 / 10) +
                 std::to_string(Sensor().softversion % 10);
  s.device = device;
  // The parameter record is copied, so the page keeps the sets as they stood when CurrentStation
  // was called.
  s.sets = Sensor().parameter;
  return s;
}

// The slope is µm per pixel times 1024, so 512 gives 0.5 µm per digit.
double ResolutionFromSlope(std::uint32_t umSlope) { return umSlope / 1024.0; }

ReportPage BuildReportPage(const StationInfo& station, const StudyRecord& study) {
  ReportPage page;
  page.title = "Type-1 gauge study";
  // An empty identity falls back to the word sensor ahead of the study's time.
  page.subtitle = (station.identity.empty() ? std::string("sensor") : station.identity) + "  -  " + study.when;
  page.left = {StationBlock(station), Para0Block(station.sets), Para1Block(station.sets)};
  page.right = {InputsBlock(study), ResultsBlock(study)};
  page.verdict = VerdictText(study.result.verdict);
  page.verdictReason = study.result.reason;
  page.verdictGood = study.result.verdict == Verdict::Capable;

  // The band's half-width matches the panel's dotted lines: half of kSpreadShare times the
  // tolerance on each side of the reference.
  const double ref = study.inputs.reference, band = kSpreadShare / 2 * study.inputs.tolerance;
  // The individuals chart is always drawn with reference and band; the centre and control lines
  // join only from two values on.
  ReportChart values{"Individuals (run chart)", "M-VAL [µm]", study.values, 0, study.chart.beyond, {}, 1.6};
  values.lines.push_back({"ref " + Fixed(ref, 1), ref, ReportLineStyle::Solid});
  values.lines.push_back({"ref+0.1T " + Fixed(ref + band, 1), ref + band, ReportLineStyle::Dashed});
  values.lines.push_back({"ref-0.1T " + Fixed(ref - band, 1), ref - band, ReportLineStyle::Dashed});
  if (study.chart.valid) {
    values.lines.push_back({"mean " + Fixed(study.chart.centre, 1), study.chart.centre, ReportLineStyle::Centre});
    values.lines.push_back({"UCL " + Fixed(study.chart.upper, 1), study.chart.upper, ReportLineStyle::Dotted});
    values.lines.push_back({"LCL " + Fixed(study.chart.lower, 1), study.chart.lower, ReportLineStyle::Dotted});
  }
  page.charts.push_back(values);
  // Below two values there are no ranges, so the range chart is left out.
  if (study.chart.valid) {
    // The moving ranges start at the second value, under the individuals.
    ReportChart ranges{"Moving ranges", "MR [µm]", study.chart.movingRanges, 1, study.chart.rangesBeyond, {}, 0.8};
    ranges.lines.push_back({"MR " + Fixed(study.chart.mrCentre, 2), study.chart.mrCentre, ReportLineStyle::Centre});
    ranges.lines.push_back({"UCL " + Fixed(study.chart.mrUpper, 2), study.chart.mrUpper, ReportLineStyle::Dotted});
    page.charts.push_back(ranges);
  }
  std::string signals;
  // Signals are joined by semicolons, e.g. two give a; b, and none gives the word none in the
  // note.
  for (const std::string& s : SignalTexts(study.chart)) signals += (signals.empty() ? "" : "; ") + s;
  page.notes.push_back("Control chart signals: " + (signals.empty() ? std::string("none") : signals) + ".");
  page.notes.push_back("Run chart: ref the reference, ref+-0.1T the band of 20 % of T, mean the centre line, "
                       "UCL/LCL the control limits; circled points lie beyond them.");
  page.notes.push_back(std::string("Formulas: ") + kFormulaText);
  page.notes.push_back("I-MR limits: sigma = MR-bar / d2 (d2 = 1.128), individuals centre +- 3 sigma, "
                       "moving ranges up to D4 x MR-bar (D4 = 3.267); runs of 8 on one side of the centre line.");
  // An empty device prints as - in the footer, as in the station block.
  page.footer = "Made " + study.when + " by M-OPT-QX-Vizoz on " + (station.device.empty() ? "-" : station.device) + ".";
  page.signature = "Checked by:";
  return page;
}

std::string ValuesCsv(const std::vector<double>& values) {
  std::string out = CsvLine({"measurement", "M-VAL[um]"});
  // Rows are numbered from 1, as the panel lists the values.
  for (std::size_t i = 0; i < values.size(); ++i) out += CsvLine({std::to_string(i + 1), CsvNumber(values[i])});
  return out;
}

int WriteStudyFiles(const StationInfo& station, const StudyRecord& study, const std::string& pdfPath,
                    const std::string& csvPath) {
  // The PDF comes first; its failure returns -1 before the CSV is tried, and an empty path skips
  // its file.
  if (!pdfPath.empty() && WriteReportPdf(BuildReportPage(station, study), pdfPath.c_str()) < 0) return -1;
  if (!csvPath.empty() && WriteCsvFile(csvPath, ValuesCsv(study.values)) < 0) return -2;
  return 0;
}

}  // namespace gauge

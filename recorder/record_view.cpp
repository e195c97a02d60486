// What the record viewer shows of a record file.
#include "recorder/record_view.h"

#include <algorithm>
#include <cmath>

#include "display/csv.h"

// Only a set point above 0 makes a band, so a negative set point is treated like 0 and the
// statistics leave OK and NOK at zero.
bool HasBand(const RecordBand& band) { return band.setPoint > 0; }

std::int32_t BandUpperLimit(const RecordBand& band) { return band.setPoint + band.upperTolerance; }

std::int32_t BandLowerLimit(const RecordBand& band) {
  // The floor of 1 keeps a large lower tolerance from letting 0 or negative M-VALUEs count as OK:
  // set point 10 with tolerance 15 gives a lower limit of 1, not -5.
  return std::max(band.setPoint - band.lowerTolerance, 1);
}

MeasurementStatistics RecordStatistics(const std::vector<RecordSample>& samples, const RecordBand& band) {
  MeasurementStatistics s{};
  const bool banded = HasBand(band);
  const std::int32_t lower = BandLowerLimit(band), upper = BandUpperLimit(band);
  for (const RecordSample& r : samples)
    AddMeasurement(s, r.mvalue, !banded || (r.mvalue >= lower && r.mvalue <= upper));
  // Without a band every sample was passed as in range; clearing both counts makes OK and NOK read
  // 0 rather than all samples OK.
  if (!banded) s.okCount = s.nokCount = 0;
  return s;
}

CalibrationLine RecordLine(const RecordHeader& header) {
  return {header.slopeUmPerPixel, static_cast<double>(header.offsetUm)};
}

std::string RecordCsv(const RecordHeader& header, const std::vector<RecordSample>& samples) {
  std::string csv = CsvLine({"sample", "time [s]", "M-VALUE [pixel]", "E-LEFT [pixel]",
                             "E-RIGHT [pixel]", "EDGES", "M-VAL [um]", "record date", "record time",
                             "sensor offset [um]", "sensor slope [um/pixel]", "exported"});
  // Five empty fields pad every line after the first, so each line has the same twelve columns as
  // the title line.
  const std::vector<std::string> none(5);
  const std::vector<std::string> first{CsvText(header.date), CsvText(header.time),
                                       std::to_string(header.offsetUm),
                                       CsvNumber(header.slopeUmPerPixel), CsvNow()};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const RecordSample& r = samples[i];
    // Polled samples come one interval apart, the first one interval after
    // the start; triggered ones (interval 0) have no time of their own.
    // Rounded to the nanosecond, so 3 x 0.1 s reads 0.3 and not 0.30000000000000004.
    const double seconds = std::round(header.increment * static_cast<double>(r.ordinal) * 1e9) / 1e9;
    // The time comes from the ordinal rather than the index, so a sample after a skipped damaged
    // line keeps its place: increment 0.5 s and ordinal 4 give 2 s.
    const std::string time = header.increment > 0 ? CsvNumber(seconds) : "";
    std::vector<std::string> fields{std::to_string(r.ordinal), time,
                                    std::to_string(r.mvalue), std::to_string(r.ledge),
                                    std::to_string(r.redge), std::to_string(r.edges),
                                    std::to_string(r.um)};
    const auto& extra = i == 0 ? first : none;
    fields.insert(fields.end(), extra.begin(), extra.end());
    csv += CsvLine(fields);
  }
  return csv;
}

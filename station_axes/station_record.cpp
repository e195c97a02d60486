// Header, rows and notes of the station record.
#include "station_axes/station_record.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace qx::station {
namespace {

// An unset limit prints as "-": lower 5000 with no upper gives "5000.000 .. -".
std::string BandText(const Band& b) { return UmText(b.lower) + " .. " + UmText(b.upper); }

std::string Printf(const char* format, auto... args) {
  // The first call, with a null buffer, only measures the length. The second writes into the
  // string's own storage, with size + 1 leaving room for the null that std::string already keeps
  // after its last character. A negative length gives an empty string.
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

}  // namespace

std::string UmText(const std::optional<double>& v) { return v ? Printf("%.3f", *v) : "-"; }
// An empty verdict prints "-", true prints "OK" and false prints "NOK".
std::string VerdictText(const std::optional<bool>& ok) { return !ok ? "-" : *ok ? "OK" : "NOK"; }

RecordHead HeadAt(std::time_t when, double interval, int samples, std::vector<RecordAxis> axes) {
  std::tm local{};
  ::localtime_r(&when, &local);
  // Sixteen bytes hold "YYYY-MM-DD" (10 characters) or "HH:MM:SS" (8) with their null.
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  return {date, time, interval, samples, std::move(axes)};
}

std::string RecordHeader(const RecordHead& h, const StationSettings& settings) {
  std::string out = "Station record\n";
  out += "Date:\t" + h.date + "\nTime:\t" + h.time + "\n";
  // %g prints the interval without trailing zeros: 0.5 gives "0.5" and 1.0 gives "1".
  out += Printf("Time-Increment[s]:\t%g\nNumber of Samples:\t%d\nAxes:\t%zu\n", h.interval, h.samples, h.axes.size());
  // Axis lines stop at kMaxAxes because the settings arrays indexed by `i` hold that many.
  for (std::size_t i = 0; i < h.axes.size() && i < kMaxAxes; ++i) {
    const RecordAxis& a = h.axes[i];
    if (a.present)
      out += Printf("Axis %zu:\t", i + 1) + a.device + "\t" + a.identification + "\tFirmware " + a.firmware +
             "\tOffset[um] " + UmText(settings.offset[i]) + "\tBand[um] " + BandText(settings.width[i]) + "\n";
    else
      out += Printf("Axis %zu:\t", i + 1) + a.device + "\tMISSING\t" + a.missingWhy + "\n";
  }
  out += "Diameter band[um]:\t" + BandText(settings.diameter) + "\nOvality band[um]:\t" + BandText(settings.ovality) +
         "\n";
  // The columns follow RecordRow's order: for two axes they read TIME, AXIS 1, AXIS 2, DIAMETER,
  // OVALITY, GAP, then the two axis verdicts, then the DIAMETER and OVALITY verdicts.
  std::string columns = "TIME[s]";
  for (std::size_t i = 0; i < h.axes.size(); ++i) columns += Printf("\tAXIS %zu[um]", i + 1);
  columns += "\tDIAMETER[um]\tOVALITY[um]\tGAP[ms]";
  for (std::size_t i = 0; i < h.axes.size(); ++i) columns += Printf("\tAXIS %zu", i + 1);
  columns += "\tDIAMETER\tOVALITY";
  return out + columns + "\n";
}

std::string RecordRow(double seconds, const StationValues& v, std::size_t axes) {
  std::string row = Printf("%.3f", seconds);
  // A missing axis writes MISSING in its value column here and again in its verdict column below,
  // so each row keeps the header's column count.
  for (std::size_t i = 0; i < axes; ++i) row += "\t" + (v.width[i] ? UmText(v.width[i]) : std::string("MISSING"));
  // The gap is converted from seconds to ms: 0.0125 becomes "12.500".
  row += "\t" + UmText(v.diameter) + "\t" + UmText(v.ovality) + "\t" + Printf("%.3f", v.gap * 1000.0);
  for (std::size_t i = 0; i < axes; ++i)
    row += "\t" + (v.width[i] ? VerdictText(v.widthOk[i]) : std::string("MISSING"));
  return row + "\t" + VerdictText(v.diameterOk) + "\t" + VerdictText(v.ovalityOk) + "\n";
}

void MissingTally::Add(const StationValues& v, std::size_t axes) {
  // Rows are counted before the axes are checked, so sample numbers start at 1: an axis missing on
  // the first Add records 1 as its first sample.
  ++rows_;
  for (std::size_t i = 0; i < axes && i < kMaxAxes; ++i)
    if (!v.width[i] && missing_[i]++ == 0) first_[i] = rows_;
}

bool MissingTally::Any() const {
  for (std::size_t m : missing_)
    if (m > 0) return true;
  return false;
}

std::string MissingTally::Notes(const std::vector<RecordAxis>& axes,
                                const std::array<std::string, kMaxAxes>& tails) const {
  // Only axes missing at least once get a note; `tails[i]` is appended as it stands, so it carries
  // any leading separator itself.
  std::string out;
  for (std::size_t i = 0; i < axes.size() && i < kMaxAxes; ++i)
    if (missing_[i] > 0)
      out += Printf("Note:\tAxis %zu (", i + 1) + axes[i].device +
             Printf(") missing in %zu of %zu samples, first in sample %zu", missing_[i], rows_, first_[i]) +
             tails[i] + "\n";
  return out;
}

}  // namespace qx::station

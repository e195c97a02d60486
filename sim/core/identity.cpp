/*
 * Builds what the sensor reports about itself: the fixed-size identification text and the
 * command-10 hardware reply frame. kSeries links each Series to its short name and its
 * eight-character text prefix. identificationText joins a prefix, the model name without its first
 * two characters, and a version string, unless a custom text is given.
 */
#include "sim/core/identity.h"

#include <algorithm>

namespace qxsim {
namespace {

struct SeriesEntry {
  Series series;
  std::string_view name;
  std::string_view prefix;
};

constexpr std::array<SeriesEntry, 5> kSeries{{
    {Series::QX, "qx", "M-OPT-QX"},
    {Series::PV, "pv", "M-OPT-PV"},
    {Series::WN, "wn", "M-OPT-WN"},
    {Series::LowerCaseQX, "lower", "m-opt-qx"},
    {Series::Unknown, "unknown", "M-OPT-XY"},
}};

// Every Series value needs an entry in kSeries, because the result of find_if is dereferenced
// without a check.
const SeriesEntry& entry(Series series) {
  return *std::find_if(kSeries.begin(), kSeries.end(),
                       [series](const SeriesEntry& e) { return e.series == series; });
}

// Splits the firmware number into a major part and a two-digit minor part: 316 gives "V3.16" and
// 305 gives "V3.05".
std::string versionText(std::uint16_t firmware) {
  std::string minor = std::to_string(firmware % 100);
  if (minor.size() < 2) minor.insert(0, "0");
  return "V" + std::to_string(firmware / 100) + "." + minor;
}

}  // namespace

std::string_view seriesName(Series series) { return entry(series).name; }

std::optional<Series> seriesByName(std::string_view name) {
  for (const SeriesEntry& e : kSeries)
    if (e.name == name) return e.series;
  return std::nullopt;
}

IdText identificationText(const Model& model, std::uint16_t firmware, Series series,
                          std::string_view custom) {
  std::string text(custom);
  if (text.empty()) {
    // The model name goes on after the series' "QX".
    const std::string_view tail = model.name.substr(std::min<std::size_t>(2, model.name.size()));
    text = std::string(entry(series).prefix) + std::string(tail) + " " + versionText(firmware) +
           " CCD-line laser sensor (virtual)";
  }
  IdText out{};
  // Text longer than 72 bytes is cut. After shorter text the rest of out stays zero from its
  // value-initialisation.
  std::copy_n(text.begin(), std::min(text.size(), out.size()), out.begin());
  return out;
}

FrameBytes hardwareReply(const HardwareInfo& info) {
  FrameBytes frame{};
  // Bytes 0..1 hold the reply sync and 2..3 the type 10. The eleven fields follow as consecutive
  // words from offset 4 through 25, and bytes 26..35 stay zero.
  putWord(&frame[0], kReplySync);
  putWord(&frame[2], 10);
  const std::array<std::uint16_t, 11> fields{
      info.ccdtype,      info.ccdmaxpixel, info.ccdresolution, info.pcbtype,
      info.ccdvirtpixel, info.ccdsubpixel, info.ccdpixB,       info.ccdpixE,
      info.softversion,  info.hwtype,      info.adcmax};
  for (std::size_t i = 0; i < fields.size(); ++i) putWord(&frame[4 + 2 * i], fields[i]);
  return frame;
}

}  // namespace qxsim

// Statistics and parameters for the retained topics.
#include "session/publish_feeds.h"

#include <cstdlib>

#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "com232/parameter_fields.h"
#include "params/transfer.h"
#include "platform/ui.h"
#include "publish/measurement_json.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/transfer_target.h"

namespace {

// Minimum gap, in the measurement's time units, between two retained statistics messages.
constexpr double kStatisticsSeconds = 1.0;

// A figure of the strip as a JSON number, null where it shows none.
std::string Figure(int control) {
  std::string text;
  GetCtrlVal(Session().pPA, control, &text);
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // The text is used only when strtod consumes all of it, e.g. "12.5" stays 12.5 but "12.5 mm" or
  // an empty field becomes null.
  return text.empty() || end != text.c_str() + text.size() ? "null" : text;
}

}  // namespace

std::string StatisticsJson() {
  double count = 0;
  GetCtrlVal(Session().pPA, MAIN_STAT_COUNT, &count);
  // The count is cast to an integer so it is written without the decimals std::to_string gives a
  // double.
  return "{\"count\":" + std::to_string(static_cast<long long>(count)) + ",\"mean\":" + Figure(MAIN_STAT_MEAN) +
         ",\"sd\":" + Figure(MAIN_STAT_SD) + ",\"cp\":" + Figure(MAIN_STAT_CP) + ",\"cpk\":" + Figure(MAIN_STAT_CPK) +
         ",\"mean_mm\":" + Figure(MAIN_STAT_MEAN_MM) + ",\"sd_mm\":" + Figure(MAIN_STAT_SD_MM) + "}";
}

std::string ParametersJson() {
  std::string json = "{\"sensor\":" + JsonString(Latin1ToUtf8(Sensor().szVersion));
  for (const char* section : {"PARA0", "PARA1"}) {
    json += ",\"" + std::string(section) + "\":{";
    bool first = true;
    for (const ParaField& f : ParaFields()) {
      // Keeps only the fields of the current section, in ParaFields order; "first" suppresses the
      // leading comma.
      if (std::string(f.section) != section) continue;
      json += (first ? "" : ",") + JsonString(f.key) + ":" + std::to_string(FieldValue(f, Sensor().parameter));
      first = false;
    }
    json += "}";
  }
  return json + "}";
}

void StatisticsFeed::OnMeasurement(const Measurement& m) {
  // Only Run measurements count; while last_ is negative the first one publishes at once, then
  // e.g. with last_ 10.0 a time of 10.6 is skipped and 11.0 publishes.
  if (m.source != MeasurementSource::Run || (last_ >= 0 && m.time - last_ < kStatisticsSeconds)) return;
  last_ = m.time;
  publisher_.PublishRetained("statistics", StatisticsJson());
}

void PublishParametersAfterEvent(Publisher& publisher, int panel, int control, int event) {
  // Only a commit of GET or SEND on the main panel triggers a publish.
  if (panel != Session().pPA || event != EVENT_COMMIT || (control != MAIN_GET && control != MAIN_SEND)) return;
  // Nothing is published when the transfer went to a data file or the last transfer failed.
  if (Session().target == DATFILE || !LastTransferOk()) return;
  publisher.PublishRetained("parameters", ParametersJson());
}

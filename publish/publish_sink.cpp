// Spooling each measurement.
#include "publish/publish_sink.h"

#include <cstdio>

#include "publish/measurement_json.h"

// Converted once, so that every message reuses the UTF-8 text.
void PublishSink::SetSensor(const std::string& latin1) { sensor_ = Latin1ToUtf8(latin1); }

// After a reported failure, the first successful Append prints how many measurements were lost
// since the last report (the growth of NotKept) and rearms the warning.
void PublishSink::OnMeasurement(const Measurement& m) {
  if (spool_.Append(MeasurementJson(spool_.NextSeq(), m, sensor_))) {
    if (full_said_) {
      std::fprintf(stderr, "M-OPT-QX-Vizoz: the spool takes measurements again; %llu were not kept\n",
                   static_cast<unsigned long long>(spool_.NotKept() - not_kept_said_));
      not_kept_said_ = spool_.NotKept();
      full_said_ = false;
    }
    return;
  }
  // Only the first failure in a row is reported; later ones stay silent until an Append succeeds.
  if (full_said_) return;
  full_said_ = true;
  std::fprintf(stderr,
               "M-OPT-QX-Vizoz: the spool in %s is full (%llu MiB) or cannot be written: measurements are "
               "NOT kept until the broker has taken the backlog\n",
               spool_.Dir().c_str(), static_cast<unsigned long long>(spool_.CapBytes() >> 20));
}

std::string PublishStateText(const Publisher& publisher, const Spool& spool) {
  std::string text = BrokerStateText(publisher.state());
  text += ", backlog " + std::to_string(spool.Backlog());
  text += ", last acked " + std::to_string(spool.AckedThrough());
  // The note appears once NotKept is above zero. It is in capitals while the spool is still full.
  if (spool.NotKept() > 0)
    text += std::string(spool.Full() ? ", SPOOL FULL: " : ", spool was full: ") + std::to_string(spool.NotKept()) +
            " not kept";
  return text;
}

// The acquisition's sink that publishes: each measurement becomes its
// message (measurement_json.h), is appended to the spool and so handed to
// the publisher's thread - on the acquisition's thread nothing waits for
// the network.  When the spool's cap is reached it says so on standard
// error, once, and again with the count when measurements are kept again.
#pragma once

#include <cstdint>
#include <string>

#include "acquisition/sink.h"
#include "publish/publisher.h"
#include "publish/spool.h"

class PublishSink : public MeasurementSink {
 public:
  explicit PublishSink(Spool& spool) : spool_(spool) {}

  // The sensor's identification (its own single-byte text).
  void SetSensor(const std::string& latin1);

  void OnMeasurement(const Measurement& m) override;

 private:
  Spool& spool_;
  std::string sensor_;
  std::uint64_t not_kept_said_ = 0;
  bool full_said_ = false;
};

// One line for the window and the service's status: the broker's state,
// the backlog, the last acknowledged seq and, when the cap was reached, how
// many measurements were not kept.
std::string PublishStateText(const Publisher& publisher, const Spool& spool);

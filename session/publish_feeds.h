// The retained topics besides the measurements, fed from what the program
// shows: <prefix>/statistics (count, mean, standard deviation, Cp and Cpk as
// the statistics strip shows them, pixels and mm) once a second while values
// arrive, and <prefix>/parameters (both parameter sets and the sensor's
// identification) after every GET or SEND the sensor answered.
#pragma once

#include <string>

#include "acquisition/sink.h"
#include "publish/publisher.h"

class StatisticsFeed : public MeasurementSink {
 public:
  explicit StatisticsFeed(Publisher& publisher) : publisher_(publisher) {}
  void OnMeasurement(const Measurement& m) override;

 private:
  Publisher& publisher_;
  double last_ = -1.0;
};

// The strip's figures as JSON; a figure the strip shows as "-" is null.
std::string StatisticsJson();
// Both sets of the parameter record and the sensor's identification.
std::string ParametersJson();
// After a control event: a GET or SEND on the main panel that the sensor
// answered publishes the parameters.
void PublishParametersAfterEvent(Publisher& publisher, int panel, int control, int event);

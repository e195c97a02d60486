// A consumer of measured data: displays, roll history, statistics, the
// recorder, export, a publisher, a capture.  Sinks are called on the
// program's one thread, in the order they were added, right after a frame
// is decoded, so they must return quickly: anything slow (a network, a
// disk that may stall) is queued by the sink itself.
#pragma once

#include "acquisition/measurement.h"

class MeasurementSink {
 public:
  virtual ~MeasurementSink() = default;
  virtual void OnMeasurement(const Measurement& m) = 0;
  virtual void OnProfile(const ProfileCycle& /*cycle*/) {}
  // A loop (RUN, VIDEO, a recording) has started or ended.
  virtual void OnAcquisitionStarted(MeasurementSource /*source*/) {}
  virtual void OnAcquisitionEnded(MeasurementSource /*source*/) {}
};

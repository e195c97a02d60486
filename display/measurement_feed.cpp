// Handing decoded frames and profiles to the acquisition.
#include "display/measurement_feed.h"

#include "acquisition/acquisition.h"
#include "com232/blocks.h"
#include "com232/measured_values.h"
#include "com232/sensor_context.h"
#include "display/displays.h"
#include "platform/clock.h"

// Two times are stamped: Timer for intervals and the wall clock for the record. The values are
// whatever the frame just decoded left in the measured values, so this must follow that decoding.
Measurement CurrentMeasurement(MeasurementSource source, std::int32_t frameType) {
  Measurement m;
  m.source = source;
  m.frameType = frameType;
  m.time = Timer();
  m.utcMilliseconds = WallClockMilliseconds();
  m.values = CurrentMeasuredValues();
  // The ok flag is tested against the same band the displays show, which keeps the record and the
  // screen in agreement.
  m.ok = !OutOfTolerance(CurrentToleranceBand(), m.values.Mvalue);
  return m;
}

void DeliverMeasurement(MeasurementSource source, std::int32_t frameType) {
  StationAcquisition().Deliver(CurrentMeasurement(source, frameType));
}

// The profile is copied from the sensor's buffer at the moment of the call. It must therefore run
// after the blocks are read and before anything rewrites that buffer.
void DeliverProfileCycle(const std::array<std::uint16_t, 256>& threshold) {
  ProfileCycle cycle;
  cycle.time = Timer();
  cycle.utcMilliseconds = WallClockMilliseconds();
  cycle.profile = Sensor().adcbuf;
  cycle.threshold = threshold;
  cycle.values = CurrentMeasuredValues();
  StationAcquisition().DeliverProfile(cycle);
}

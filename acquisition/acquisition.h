// The one path measured data takes.  Every loop that receives measured
// values from the sensor (RUN, VIDEO, the recorder's polls, the sensor's own
// triggered frames, the command line) hands each decoded frame to
// Deliver(), and each complete profile to DeliverProfile(); the acquisition
// passes it on to every sink without knowing who listens.  Sinks are added
// where the program is wired (the window's start-up, the command line).
#pragma once

#include <cstdint>
#include <vector>

#include "acquisition/measurement.h"
#include "acquisition/sink.h"

class Acquisition {
 public:
  // A sink stays registered until removed; adding it twice has no effect.
  void AddSink(MeasurementSink& sink);
  void RemoveSink(MeasurementSink& sink);

  void Deliver(const Measurement& m);
  void DeliverProfile(const ProfileCycle& cycle);
  void Started(MeasurementSource source);
  void Ended(MeasurementSource source);

  // Frames delivered since the program started.
  std::uint64_t delivered() const { return delivered_; }

 private:
  template <typename Call>
  void Each(Call call);

  std::vector<MeasurementSink*> sinks_;
  std::uint64_t delivered_ = 0;
};

// The acquisition of the sensor this program talks to.
Acquisition& StationAcquisition();

// Wall-clock milliseconds since 1970 (UTC), for the time stamps of
// measurements.
std::int64_t WallClockMilliseconds();

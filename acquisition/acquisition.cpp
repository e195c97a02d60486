// Handing measured data to the sinks.
#include "acquisition/acquisition.h"

#include <algorithm>
#include <chrono>

void Acquisition::AddSink(MeasurementSink& sink) {
  if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) sinks_.push_back(&sink);
}

void Acquisition::RemoveSink(MeasurementSink& sink) {
  // Null it rather than erase: a sink may remove itself (or another) while
  // a frame is being handed round.
  std::replace(sinks_.begin(), sinks_.end(), &sink, static_cast<MeasurementSink*>(nullptr));
}

template <typename Call>
void Acquisition::Each(Call call) {
  // Index loop: a sink added during the round gets the next frame, not this one.
  const std::size_t n = sinks_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (MeasurementSink* s = sinks_[i]) call(*s);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), nullptr), sinks_.end());
}

void Acquisition::Deliver(const Measurement& m) {
  ++delivered_;
  Each([&](MeasurementSink& s) { s.OnMeasurement(m); });
}

void Acquisition::DeliverProfile(const ProfileCycle& cycle) {
  Each([&](MeasurementSink& s) { s.OnProfile(cycle); });
}

void Acquisition::Started(MeasurementSource source) {
  Each([&](MeasurementSink& s) { s.OnAcquisitionStarted(source); });
}

void Acquisition::Ended(MeasurementSource source) {
  Each([&](MeasurementSink& s) { s.OnAcquisitionEnded(source); });
}

Acquisition& StationAcquisition() {
  static Acquisition acquisition;
  return acquisition;
}

std::int64_t WallClockMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The window of the last RUN values.
#include "gauge/run_window.h"

namespace gauge {

// Only RUN values are kept; each goes to slot taken_ mod kRunWindow, so from the 101st value on
// the oldest slot is overwritten.
void RunWindowSink::OnMeasurement(const Measurement& m) {
  if (m.source != MeasurementSource::Run) return;
  ring_[taken_ % kRunWindow] = static_cast<double>(m.values.umValue);
  ++taken_;
  if (listener_) listener_();
}

void RunWindowSink::OnAcquisitionStarted(MeasurementSource source) {
  if (source == MeasurementSource::Run) Clear();
}

void RunWindowSink::Clear() { taken_ = 0; }

std::vector<double> RunWindowSink::values() const {
  std::vector<double> out;
  out.reserve(size());
  // With taken_ at 250 this reads numbers 150 to 249: slots 50 to 99, then 0 to 49, oldest first.
  for (std::uint64_t i = taken_ - size(); i < taken_; ++i) out.push_back(ring_[i % kRunWindow]);
  return out;
}

}  // namespace gauge

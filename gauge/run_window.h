// The live values of RUN for the gauge panel's I-MR chart of RUN: a
// MeasurementSink that keeps the last kRunWindow values of M-VAL[um] the
// RUN loop delivers, in a fixed ring, and counts them.  Taking a value is
// one store and a counter, so it keeps pace with RUN at any line rate; the
// chart (gauge/imr_chart) is computed from the window only when drawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "acquisition/sink.h"

namespace gauge {

inline constexpr std::size_t kRunWindow = 100;

class RunWindowSink : public MeasurementSink {
 public:
  // Called after each value taken (cheap work only: the panel schedules a draw).
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

  void OnMeasurement(const Measurement& m) override;
  // A new RUN starts a new window, as it starts the statistics strip afresh.
  void OnAcquisitionStarted(MeasurementSource source) override;

  void Clear();
  // The values kept, oldest first.
  std::vector<double> values() const;
  // Values of this RUN so far; the oldest kept one is number taken() - size + 1.
  std::uint64_t taken() const { return taken_; }
  std::size_t size() const { return taken_ < kRunWindow ? static_cast<std::size_t>(taken_) : kRunWindow; }
  std::uint64_t firstNumber() const { return taken_ - size() + 1; }

 private:
  std::array<double, kRunWindow> ring_{};
  std::uint64_t taken_ = 0;
  std::function<void()> listener_;
};

}  // namespace gauge

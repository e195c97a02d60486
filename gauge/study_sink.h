// The study's collector: a MeasurementSink that takes the µm value
// (M-VAL[um]) of the measurements the acquisition delivers, either every
// frame ("continuous") or the next frame after each click ("one per click",
// the operator re-places the part in between), until the study's count is
// reached.  It only appends to a reserved list and calls its listener, so
// it keeps pace with RUN at any line rate.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "acquisition/sink.h"

namespace gauge {

enum class StudyMode : int { OnePerClick = 0, Continuous = 1 };

class StudySink : public MeasurementSink {
 public:
  // Called after each value taken (its index from 0); `done` on the last.
  using Listener = std::function<void(double value, std::size_t index, bool done)>;

  // Starts a new study of `count` values; the values taken so far are dropped.
  void Begin(std::size_t count, StudyMode mode);
  // One per click: the next frame delivered is taken.
  void Arm() { armed_ = true; }
  void Disarm() { armed_ = false; }
  // Ends taking values; what was taken stays, the count wanted too.
  void Cancel() { cancelled_ = true; armed_ = false; }

  void SetListener(Listener listener) { listener_ = std::move(listener); }

  void OnMeasurement(const Measurement& m) override;

  bool collecting() const { return !cancelled_ && values_.size() < target_; }
  bool armed() const { return armed_; }
  std::size_t target() const { return target_; }
  StudyMode mode() const { return mode_; }
  const std::vector<double>& values() const { return values_; }

 private:
  std::vector<double> values_;
  std::size_t target_ = 0;
  StudyMode mode_ = StudyMode::Continuous;
  bool armed_ = false;
  bool cancelled_ = false;
  Listener listener_;
};

}  // namespace gauge

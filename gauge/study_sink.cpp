// Taking the study's values from the acquisition.
#include "gauge/study_sink.h"

namespace gauge {

void StudySink::Begin(std::size_t count, StudyMode mode) {
  values_.clear();
  values_.reserve(count);
  target_ = count;
  mode_ = mode;
  armed_ = false;
  cancelled_ = false;
}

// One per click: a frame counts only when armed, and taking it disarms, so each click gives at
// most one value.
void StudySink::OnMeasurement(const Measurement& m) {
  if (!collecting()) return;
  if (mode_ == StudyMode::OnePerClick) {
    if (!armed_) return;
    armed_ = false;
  }
  values_.push_back(static_cast<double>(m.values.umValue));
  // done is read after the append, so it is true for the value that reaches the target.
  if (listener_) listener_(values_.back(), values_.size() - 1, !collecting());
}

}  // namespace gauge

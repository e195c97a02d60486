/*
 * Works out the object's position and width at a given time for three kinds of motion. Still keeps
 * a single point. Sweep reuses points_ for the from and to positions and stores the period as
 * their time. Path keeps its points sorted by time and interpolates between them.
 */
#include "sim/core/motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qxsim {

Motion Motion::still(double position, double width) {
  Motion m;
  m.points_ = {{0.0, position, width}};
  return m;
}

Motion Motion::sweep(double from, double to, double period, double width) {
  return sweep(from, to, period, std::vector<double>{width});
}

// An empty width list becomes a single 0 (the uncovered section), so widths_.front() can always be
// read.
Motion Motion::sweep(double from, double to, double period, std::vector<double> widths) {
  Motion m;
  m.kind_ = Kind::Sweep;
  if (widths.empty()) widths = {0.0};
  m.points_ = {{period, from, widths.front()}, {period, to, widths.front()}};
  m.widths_ = std::move(widths);
  return m;
}

double Motion::passWidth(double t) const {
  const double period = points_.front().time;
  // One width, a non-positive period or a negative time keeps the first width. With period 2 and t
  // = 5 the pass is 2, so widths {3, 6} give widths[0] = 3.
  if (widths_.size() < 2 || !(period > 0) || t < 0) return widths_.front();
  const auto pass = static_cast<std::size_t>(std::floor(t / period));
  return widths_[pass % widths_.size()];
}

Motion Motion::path(std::vector<PathPoint> points) {
  Motion m;
  m.kind_ = Kind::Path;
  // The stable sort keeps points with equal times in their given order; an empty list becomes one
  // point at time 0.
  std::stable_sort(points.begin(), points.end(),
                   [](const PathPoint& a, const PathPoint& b) { return a.time < b.time; });
  m.points_ = points.empty() ? std::vector<PathPoint>{{0.0, 0.0, 0.0}} : std::move(points);
  return m;
}

ObjectState Motion::at(double t) const {
  if (kind_ == Kind::Sweep) {
    const PathPoint& a = points_[0];
    const PathPoint& b = points_[1];
    // Cosine easing: s is 0 at t = 0, 1 at half a period and 0 again at a full period, so the
    // object slows at each end. With period 4 and t = 1, s = 0.5, the midpoint.
    const double phase = a.time > 0 ? 2.0 * std::numbers::pi * t / a.time : 0.0;
    const double s = (1.0 - std::cos(phase)) / 2.0;
    return {a.position + (b.position - a.position) * s, passWidth(t)};
  }
  if (kind_ == Kind::Still || t <= points_.front().time)
    return {points_.front().position, points_.front().width};
  if (t >= points_.back().time) return {points_.back().position, points_.back().width};
  // Here t lies strictly between the first and last times, so next is neither begin nor end and
  // b.time > a.time; the division below is never by zero.
  auto next = std::upper_bound(points_.begin(), points_.end(), t,
                               [](double time, const PathPoint& p) { return time < p.time; });
  const PathPoint& a = *(next - 1);
  const PathPoint& b = *next;
  const double f = (t - a.time) / (b.time - a.time);
  return {a.position + (b.position - a.position) * f, a.width + (b.width - a.width) * f};
}

}  // namespace qxsim

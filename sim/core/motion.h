// Where the object in the measuring section is at a given time: standing
// still, sweeping to and fro, or following a scripted path.  Positions and
// widths are in pixels of the measuring scale; a width of 0 means an empty
// (uncovered) section.
#pragma once

#include <vector>

namespace qxsim {

struct ObjectState {
  double position = 0.0;  // centre of the shadow
  double width = 0.0;
};

struct PathPoint {
  double time = 0.0;
  double position = 0.0;
  double width = 0.0;
};

class Motion {
 public:
  static Motion still(double position, double width);
  // Moves between `from` and `to` and back once per `period` seconds.
  static Motion sweep(double from, double to, double period, double width);
  // The same, with the next object of `widths` (in turn, over and over)
  // put in at `from` at the start of every pass: pass k carries
  // widths[k % widths.size()].
  static Motion sweep(double from, double to, double period, std::vector<double> widths);
  // Linear between the points (sorted by time), held before the first and after the last.
  static Motion path(std::vector<PathPoint> points);

  ObjectState at(double t) const;

 private:
  enum class Kind { Still, Sweep, Path };
  double passWidth(double t) const;
  Kind kind_ = Kind::Still;
  std::vector<PathPoint> points_;  // Still: one; Sweep: from/to, time = period
  std::vector<double> widths_;     // Sweep: the objects of the passes
};

}  // namespace qxsim

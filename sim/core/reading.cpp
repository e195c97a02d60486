/*
 * Lays a Reading out as the 16 words of a measured-value frame or a recorder frame. The 32-bit µm
 * length takes two words, low word first, and the recorder frame fills D7..D15 with zeros.
 */
#include "sim/core/reading.h"

namespace qxsim {

DataWords measuredValueWords(const Reading& r) {
  return {r.edges.ledge,    r.edges.redge,     r.mvalue,          lowWord(r.um),
          highWord(r.um),   r.teach,           r.tol,             r.edges.count,
          r.edges.darkStart, r.edges.darkEnd,  r.dynpow,          r.anaMax,
          r.anaMin,         r.instate,         r.videoMax,        r.edges.darkPixels};
}

DataWords recorderWords(const Reading& r) {
  return {r.mvalue, r.edges.ledge, r.edges.redge, lowWord(r.um), highWord(r.um),
          r.edges.count, r.edges.darkPixels, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

}  // namespace qxsim

// Spreading data frames into the measured-value globals.
#include "com232/measured_values.h"

#include "com232/codec.h"
#include "com232/frames.h"
#include "com232/parameter.h"

std::uint16_t Ledge = 0;
std::uint16_t Redge = 0;
std::uint16_t Mvalue = 0;
std::uint32_t umValue = 0;
std::uint16_t tol = 0;
std::uint16_t edcnt = 0;
std::uint16_t mvstart = 0;
std::uint16_t mvend = 0;
std::uint16_t dynpow = 0;
std::uint16_t anaMax = 0;
std::uint16_t anaMin = 0;
std::uint16_t instate = 0;
std::uint16_t videoMax = 0;
std::uint16_t darkpix = 0;

namespace {
void Spread(const qx::wire::MeasuredValues& v) {
  Ledge = v.Ledge;
  Redge = v.Redge;
  Mvalue = v.Mvalue;
  umValue = v.umValue;
  tol = v.tol;
  edcnt = v.edcnt;
  mvstart = v.mvstart;
  mvend = v.mvend;
  dynpow = v.dynpow;
  anaMax = v.anaMax;
  anaMin = v.anaMin;
  instate = v.instate;
  videoMax = v.videoMax;
  darkpix = v.darkpix;
}
}  // namespace

qx::wire::MeasuredValues CurrentMeasuredValues() {
  qx::wire::MeasuredValues v;
  v.Ledge = Ledge;
  v.Redge = Redge;
  v.Mvalue = Mvalue;
  v.umValue = umValue;
  v.Teach_Value = parameter.Teach_Value;
  v.tol = tol;
  v.edcnt = edcnt;
  v.mvstart = mvstart;
  v.mvend = mvend;
  v.dynpow = dynpow;
  v.anaMax = anaMax;
  v.anaMin = anaMin;
  v.instate = instate;
  v.videoMax = videoMax;
  v.darkpix = darkpix;
  return v;
}

void CopyPPtoRAW36() {
  const qx::wire::MeasuredValues v = qx::wire::DecodeDataFrame(pp);
  Spread(v);
  parameter.Teach_Value = v.Teach_Value;
}

void CopyPPtoRAW18() {
  // The recorder frame carries only some of the values; the others keep
  // what the last data frame left.
  const qx::wire::MeasuredValues v = qx::wire::DecodeRecorderFrame(pp);
  Mvalue = v.Mvalue;
  Ledge = v.Ledge;
  Redge = v.Redge;
  umValue = v.umValue;
  edcnt = v.edcnt;
  darkpix = v.darkpix;
}

void ClearMeasuredValues() {
  Ledge = Redge = Mvalue = tol = edcnt = mvstart = mvend = dynpow = 0;
  anaMax = anaMin = instate = videoMax = darkpix = 0;
  umValue = 0;
}

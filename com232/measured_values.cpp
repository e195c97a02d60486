// Spreading data frames into the measured-value globals.
#include "com232/measured_values.h"

#include "com232/codec.h"
#include "com232/frames.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"


namespace {
// Every field except Teach_Value is copied. Teach_Value lives in parameter, and the callers set it
// separately.
void Spread(const qx::wire::MeasuredValues& v) {
  Sensor().Ledge = v.Ledge;
  Sensor().Redge = v.Redge;
  Sensor().Mvalue = v.Mvalue;
  Sensor().umValue = v.umValue;
  Sensor().tol = v.tol;
  Sensor().edcnt = v.edcnt;
  Sensor().mvstart = v.mvstart;
  Sensor().mvend = v.mvend;
  Sensor().dynpow = v.dynpow;
  Sensor().anaMax = v.anaMax;
  Sensor().anaMin = v.anaMin;
  Sensor().instate = v.instate;
  Sensor().videoMax = v.videoMax;
  Sensor().darkpix = v.darkpix;
}
}  // namespace

// This is the inverse of Spread, except that Teach_Value is read from parameter.
qx::wire::MeasuredValues CurrentMeasuredValues() {
  qx::wire::MeasuredValues v;
  v.Ledge = Sensor().Ledge;
  v.Redge = Sensor().Redge;
  v.Mvalue = Sensor().Mvalue;
  v.umValue = Sensor().umValue;
  v.Teach_Value = Sensor().parameter.Teach_Value;
  v.tol = Sensor().tol;
  v.edcnt = Sensor().edcnt;
  v.mvstart = Sensor().mvstart;
  v.mvend = Sensor().mvend;
  v.dynpow = Sensor().dynpow;
  v.anaMax = Sensor().anaMax;
  v.anaMin = Sensor().anaMin;
  v.instate = Sensor().instate;
  v.videoMax = Sensor().videoMax;
  v.darkpix = Sensor().darkpix;
  return v;
}

void CopyPPtoRAW36() {
  // pp must hold a type-8 data frame, as left by GetRxBuf36 returning 8. All 16 words are decoded.
  const qx::wire::MeasuredValues v = qx::wire::DecodeDataFrame(Sensor().pp);
  Spread(v);
  Sensor().parameter.Teach_Value = v.Teach_Value;
}

void CopyPPtoRAW18() {
  // The recorder frame carries only some of the values; the others keep
  // what the last data frame left.
  const qx::wire::MeasuredValues v = qx::wire::DecodeRecorderFrame(Sensor().pp);
  // Teach_Value, tol, mvstart, mvend, dynpow, anaMax, anaMin, instate and videoMax are not written
  // here.
  Sensor().Mvalue = v.Mvalue;
  Sensor().Ledge = v.Ledge;
  Sensor().Redge = v.Redge;
  Sensor().umValue = v.umValue;
  Sensor().edcnt = v.edcnt;
  Sensor().darkpix = v.darkpix;
}

// Teach_Value in parameter is left as it is; only the values filled from data frames are zeroed.
void ClearMeasuredValues() {
  Sensor().Ledge = Sensor().Redge = Sensor().Mvalue = Sensor().tol = Sensor().edcnt = Sensor().mvstart =
      Sensor().mvend = Sensor().dynpow = 0;
  Sensor().anaMax = Sensor().anaMin = Sensor().instate = Sensor().videoMax = Sensor().darkpix = 0;
  Sensor().umValue = 0;
}

// Header and data lines of the record file.
#include "recorder/record_file.h"

#include <array>
#include <cstring>

#include "com232/measured_values.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


namespace {

// Sample count written to the header when the sensor's own triggers decide
// when samples come.
constexpr std::uint16_t kTriggeredSamples = 32000;

bool AppendText(const std::string& path, const std::string& text) {
  return AppendToFile(path.c_str(), text.data(), text.size()) == 0;
}

// One number on a line of its own, as the array writer writes it.
template <class T>
std::string NumberLine(T value, int dataType) {
  return ArrayToText(&value, dataType, 1, 1, VAL_SEP_BY_TAB);
}

}  // namespace

bool writeFileHeader(const std::string& path, std::uint16_t mode) {
  double interval = 0;
  std::uint16_t samples = 0;
  GetCtrlVal(Session().pRec, REC_INTERVAL, &interval);
  GetCtrlVal(Session().pRec, REC_SAMPLES, &samples);
  return writeFileHeader(path, mode, interval, samples);
}

bool writeFileHeader(const std::string& path, std::uint16_t mode, double interval,
                     std::uint16_t samples) {
  if (mode != 0) {
    interval = 0;
    samples = kTriggeredSamples;
  }
  // The offset is kept as µm + 32767 and the slope as µm per pixel x 1024.
  const std::int32_t offset = static_cast<std::int32_t>(Sensor().parameter.um_Offset) - YOFFSET;
  const float slope = static_cast<float>(Sensor().parameter.um_Slope) / 1024.0f;
  // µ is the single byte 0xB5 in the file.  The header is one append, so
  // a program killed while writing it leaves none of it, never half a line.
  return AppendText(path, std::string("Date:\t") + DateStr() + "\r\n" + "Time:\t" + TimeStr() + "\r\n" +
                              "Time-Increment[s]:\t" + NumberLine(interval, VAL_DOUBLE) +
                              "Number of Samples:\t" + NumberLine(samples, VAL_UNSIGNED_SHORT_INTEGER) +
                              "Offset-Value [\xB5m]:\t" + NumberLine(offset, VAL_INTEGER) +
                              "Slope-Value [\xB5m/pixel]:\t" + NumberLine(slope, VAL_FLOAT) +
                              "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n");
}

bool AppendRecordLine(const std::string& path) {
  qx::wire::MeasuredValues v;
  v.Mvalue = Sensor().Mvalue;
  v.Ledge = Sensor().Ledge;
  v.Redge = Sensor().Redge;
  v.edcnt = Sensor().edcnt;
  v.umValue = Sensor().umValue;
  return AppendRecordLine(path, v);
}

bool AppendRecordLine(const std::string& path, const qx::wire::MeasuredValues& v) {
  if (GetFileInfo(path.c_str(), nullptr) != 1) return false;
  const std::array<std::int32_t, 5> line = {v.Mvalue, v.Ledge, v.Redge, v.edcnt,
                                            static_cast<std::int32_t>(v.umValue)};
  return ArrayToFile(path.c_str(), line.data(), VAL_INTEGER, line.size(), line.size(),
                     VAL_SEP_BY_TAB, VAL_APPEND) == 0;
}

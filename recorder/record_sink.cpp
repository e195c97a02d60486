// Recording each delivered measurement.
#include "recorder/record_sink.h"

#include <cstdio>

#include "platform/files.h"
#include "recorder/record_file.h"

namespace {

// The header of a recording whose samples come at the sensor's pace, with
// no fixed interval or count: the form the recorder writes in mode 1.
constexpr std::uint16_t kPacedBySensor = 1;

}  // namespace

void RecordSink::OnMeasurement(const Measurement& m) {
  long size = 0;
  const int exists = GetFileInfo(path_.c_str(), &size);
  Fault fault = Fault::None;
  if (exists < 0) fault = Fault::CannotWrite;
  else if (cap_ > 0 && exists == 1 && static_cast<std::uint64_t>(size) >= cap_) fault = Fault::Full;
  else if ((exists == 0 || size == 0) && !writeFileHeader(path_, kPacedBySensor, 0, 0)) fault = Fault::CannotWrite;
  else if (!AppendRecordLine(path_, m.values)) fault = Fault::CannotWrite;
  if (fault == Fault::None) ++recorded_;
  else ++missed_;
  Report(fault);
}

void RecordSink::Report(Fault fault) {
  if (fault == fault_) return;
  if (fault_ == Fault::None) episode_from_ = missed_ - 1;  // this measurement was the first missed
  fault_ = fault;
  if (fault == Fault::None)
    std::fprintf(stderr, "M-OPT-QX-Vizoz: recording to %s again; %llu measurements were not recorded\n",
                 path_.c_str(), static_cast<unsigned long long>(missed_ - episode_from_));
  else
    std::fprintf(stderr, "M-OPT-QX-Vizoz: %s: measurements are published but NOT recorded\n",
                 Reason().c_str());
}

std::string RecordSink::Reason() const {
  if (fault_ == Fault::Full)
    return "the record file " + path_ + " reached its cap of " +
           (cap_ % (1u << 20) == 0 ? std::to_string(cap_ >> 20) + " MiB" : std::to_string(cap_) + " bytes");
  return "cannot write the record file " + path_;
}

std::string RecordSink::Problem() const {
  if (fault_ == Fault::None) return {};
  return Reason() + ", " + std::to_string(missed_ - episode_from_) + " not recorded";
}

// The stream verb: RUN with a sink that writes every frame.
#include "launcher/cli_stream.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "acquisition/acquisition.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "display/run.h"
#include "launcher/cli_link.h"
#include "shell/session_state.h"
#include "station_axes/stream_line.h"

namespace qx::cli {
namespace {

// Written only by RequestStop and read by the sink and by Stream; a volatile sig_atomic_t is the
// type a signal handler may set.
volatile std::sig_atomic_t stop_requested = 0;

void RequestStop(int) { stop_requested = 1; }

// CLOCK_MONOTONIC is shared by every process on the machine, so stamps from several stream
// processes can be compared.
double MonotonicSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class StreamSink : public MeasurementSink {
 public:
  explicit StreamSink(double interval) : interval_(interval) {}

  // A signal is passed on as Session().stop_flag so the RUN loop ends. With an interval of 0.5, a
  // first frame at 10.0 sets next_ to 10.0 and is written, and next_ moves on to 10.5. A frame at
  // 10.3 is skipped. A frame at 11.2 moves next_ past 10.5 and 11.0 to 11.5 and is written.
  void OnMeasurement(const Measurement& m) override {
    if (stop_requested) Session().stop_flag = 1;
    if (m.source != MeasurementSource::Run || Session().stop_flag != 0) return;
    const double now = MonotonicSeconds();
    if (interval_ > 0) {
      if (next_ == 0) next_ = now;
      if (now < next_) return;
      while (next_ <= now) next_ += interval_;
    }
    const auto& v = m.values;
    const char* ok = !m.ok ? "-" : *m.ok ? "OK" : "NOK";
    // A reader that has gone away ends the stream.
    if (std::printf("%.6f\t%d\t%d\t%d\t%d\t%d\t%s\n", now, static_cast<int>(v.Mvalue), static_cast<int>(v.Ledge),
                    static_cast<int>(v.Redge), static_cast<int>(v.edcnt), static_cast<int>(v.umValue), ok) < 0 ||
        std::fflush(stdout) != 0)
      Session().stop_flag = 1;
    ++written_;
  }
  std::uint64_t written() const { return written_; }

 private:
  double interval_;
  double next_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace

// SIGPIPE is ignored so that a closed reader makes printf or fflush fail, which sets stop_flag,
// instead of ending the process. The sensor line and the header are written before any frame.
int Stream(const Options& o) {
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGPIPE, SIG_IGN);
  std::fputs(qx::station::SensorLineText(
                 {DeviceName(), CsvText(Sensor().szVersion), qx::station::FirmwareText(Sensor().softversion)})
                 .c_str(),
             stdout);
  std::printf("time[s]\tM-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\tOK\n");
  std::fflush(stdout);
  StreamSink sink(o.interval);
  StationAcquisition().AddSink(sink);
  const std::uint64_t frames = RunForSamples(static_cast<std::uint64_t>(o.samples));
  StationAcquisition().RemoveSink(sink);
  // A stop_flag of -1 that no signal caused is reported as a sensor that went silent.
  if (Session().stop_flag == -1 && !stop_requested) {
    Say("the sensor on " + DeviceName() + " stopped answering after " + std::to_string(frames) + " frames");
    return kSilentSensor;
  }
  return kOk;
}

}  // namespace qx::cli

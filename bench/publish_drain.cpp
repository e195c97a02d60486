// The publisher's two costs, for bench/publish.sh: what spooling one
// measurement costs the acquisition's thread, and how fast a backlog goes
// from the spool to a broker on this machine.
//
//   qx-publish-drain SPOOL_DIR BROKER_PORT COUNT
//
// Spools COUNT measurements (timed), then publishes them to
// mqtt://127.0.0.1:BROKER_PORT and times until every one was acknowledged.
// Prints: microseconds per spooled measurement, messages per second drained,
// CPU seconds per second of this process while draining.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "publish/publish_sink.h"
#include "publish/publisher.h"
#include "publish/spool.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qx-publish-drain SPOOL_DIR BROKER_PORT COUNT\n");
    return 2;
  }
  const std::uint64_t count = std::strtoull(argv[3], nullptr, 10);
  Spool spool;
  std::string error;
  if (!spool.Open(argv[1], Spool::kDefaultCapBytes, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  PublishSink sink(spool);
  sink.SetSensor("M-OPT-QX-25 V3.16 CCD-line laser sensor");
  Measurement m;
  m.ok = true;
  const auto appendStart = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; i < count; ++i) {
    m.utcMilliseconds = 1767225600000 + static_cast<std::int64_t>(i) * 3;
    m.values.Mvalue = static_cast<std::uint16_t>(2000 + i % 500);
    m.values.Ledge = 1600;
    m.values.Redge = m.values.Mvalue;
    m.values.edcnt = 2;
    m.values.umValue = m.values.Mvalue * 6u;
    sink.OnMeasurement(m);
  }
  const double appendUs = Seconds(appendStart) * 1e6 / static_cast<double>(count);

  Publisher publisher(spool);
  PublisherConfig config;
  config.broker.host = "127.0.0.1";
  config.broker.port = static_cast<std::uint16_t>(std::atoi(argv[2]));
  config.prefix = "bench/drain";
  if (!publisher.Start(config, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto drainStart = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  while (spool.Backlog() > 0 && Seconds(drainStart) < 600) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double drainSeconds = Seconds(drainStart);
  const double cpu = (CpuSeconds() - cpuStart) / drainSeconds;
  const std::uint64_t left = spool.Backlog();
  publisher.Stop();
  spool.Close();
  if (left > 0) {
    std::fprintf(stderr, "qx-publish-drain: %llu not acknowledged (%s)\n", static_cast<unsigned long long>(left),
                 BrokerStateText(publisher.state()));
    return 1;
  }
  std::printf("%.2f %.0f %.3f\n", appendUs, static_cast<double>(count) / drainSeconds, cpu);
  return 0;
}

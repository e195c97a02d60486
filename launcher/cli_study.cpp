// study: a type-1 gauge study in RUN without a window.  The sensor's RAM
// sets are read first (the report names them; um-Slope gives the
// resolution), then RUN delivers the count of measurements to the study's
// collector, and the figures, the verdict and the files follow.
#include <cstdio>
#include <filesystem>
#include <string>

#include "acquisition/acquisition.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "display/run.h"
#include "gauge/imr_chart.h"
#include "gauge/study_report.h"
#include "gauge/study_sink.h"
#include "gauge/type1_study.h"
#include "launcher/cli_link.h"
#include "launcher/cli_verbs.h"

namespace qx::cli {
namespace {

// kOk when each output file is new or --force was given.
int MayWriteStudyFiles(const Options& o) {
  for (const std::string& path : {o.report, o.csv}) {
    std::error_code ec;
    if (path.empty() || o.force || !std::filesystem::exists(path, ec)) continue;
    Say(path + " exists; add --force to replace it");
    return kCannotWrite;
  }
  return kOk;
}

void Print(const gauge::StudyRecord& s, std::uint64_t frames) {
  const gauge::StudyResult& r = s.result;
  std::printf("Reference: %.1f µm\nTolerance: %.1f µm\n", s.inputs.reference, s.inputs.tolerance);
  std::printf("Count: %zu (frames delivered: %llu)\n", r.count, static_cast<unsigned long long>(frames));
  std::printf("Mean: %s µm\n", gauge::FigureText(r.mean, 3).c_str());
  std::printf("s: %s µm\n", gauge::FigureText(r.s, 4).c_str());
  std::printf("Bias: %s µm\n", gauge::FigureText(r.bias, 3).c_str());
  std::printf("Cg: %s\nCgk: %s\n", gauge::CapabilityText(r.cg).c_str(), gauge::CapabilityText(r.cgk).c_str());
  std::printf("Resolution: %.3f µm (5 %% of T: %.2f µm): %s\n", s.inputs.resolution,
              gauge::kResolutionShare * s.inputs.tolerance, r.resolutionOk ? "ok" : "too coarse");
  if (s.chart.valid)
    std::printf("I chart: centre %.3f, limits %.3f to %.3f µm; MR-bar %.3f, MR limit %.3f µm\n", s.chart.centre,
                s.chart.lower, s.chart.upper, s.chart.mrCentre, s.chart.mrUpper);
  for (const std::string& signal : gauge::SignalTexts(s.chart)) std::printf("Signal: %s\n", signal.c_str());
  std::printf("Verdict: %s (%s)\n", gauge::VerdictText(r.verdict), r.reason.c_str());
}

}  // namespace

int Study(const Options& o) {
  if (const int code = MayWriteStudyFiles(o)) return code;
  gauge::StationInfo station = gauge::CurrentStation(DeviceName());
  if (const int code = ReadBothSets(false, station.sets)) return code;
  // RUN's requests carry the record's PARA0: it must be the sensor's own.
  Sensor().parameter = station.sets;

  gauge::StudySink sink;
  sink.Begin(static_cast<std::size_t>(o.count), gauge::StudyMode::Continuous);
  Acquisition& acquisition = StationAcquisition();
  const std::uint64_t before = acquisition.delivered();
  acquisition.AddSink(sink);
  RunForSamples(static_cast<std::uint64_t>(o.count));
  acquisition.RemoveSink(sink);
  const std::uint64_t frames = acquisition.delivered() - before;

  gauge::StudyRecord study;
  study.inputs = {o.reference, o.tolerance, gauge::ResolutionFromSlope(station.sets.um_Slope)};
  study.mode = gauge::StudyMode::Continuous;
  study.values = sink.values();
  study.result = gauge::Evaluate(study.values, study.inputs);
  study.chart = gauge::ComputeImr(study.values);
  study.when = CsvNow();
  if (study.values.size() < static_cast<std::size_t>(o.count)) {
    Say("the sensor on " + DeviceName() + " stopped answering after " + std::to_string(study.values.size()) +
        " of " + std::to_string(o.count) + " measurements");
    return kSilentSensor;
  }
  Print(study, frames);
  switch (gauge::WriteStudyFiles(station, study, o.report, o.csv)) {
    case -1: Say("cannot write the report " + o.report); return kCannotWrite;
    case -2: Say("cannot write the values " + o.csv); return kCannotWrite;
    default: break;
  }
  return study.result.verdict == gauge::Verdict::Capable ? kOk : kDiffers;
}

}  // namespace qx::cli

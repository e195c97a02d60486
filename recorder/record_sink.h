// The station service's optional recording: every measurement the
// acquisition delivers appended to a record file in the recorder's own
// format (record_file.h) - the header when the file is new (or was moved
// away), then one data line per measurement, each appended whole.  A file
// that cannot be written, or that reached its cap, is said on standard error
// once and kept in Problem() for the service's status; the other sinks go on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "acquisition/sink.h"

class RecordSink : public MeasurementSink {
 public:
  // capBytes 0: no cap.  Recording stops once the file holds capBytes.
  RecordSink(std::string path, std::uint64_t capBytes) : path_(std::move(path)), cap_(capBytes) {}

  void OnMeasurement(const Measurement& m) override;

  const std::string& path() const { return path_; }
  std::uint64_t recorded() const { return recorded_; }
  // Measurements not recorded since the program started.
  std::uint64_t missed() const { return missed_; }
  // Empty while measurements are recorded; else what keeps them out of the
  // file and how many were missed.
  std::string Problem() const;

 private:
  enum class Fault { None, CannotWrite, Full };
  void Report(Fault fault);
  std::string Reason() const;

  std::string path_;
  std::uint64_t cap_;
  std::uint64_t recorded_ = 0;
  std::uint64_t missed_ = 0;
  std::uint64_t episode_from_ = 0;  // missed_ before the current fault began
  Fault fault_ = Fault::None;
};

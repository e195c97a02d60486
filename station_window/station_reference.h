// The station calibration from the window: the command line's `reference`
// run over the panel's axes as a child process (this program with one
// --port and --baud per axis, `reference --diameter UM --station FILE`),
// so the window measures the rod and writes the offsets exactly as the
// command line does.  The window stays live meanwhile; the result is the
// process' own: the offsets in the station file, or its reason on
// standard error (an axis missing or silent leaves the file unchanged).
#pragma once

#include <QProcess>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::station_window {

struct ReferenceLine {
  std::string device;
  long baud = 19200;
};

// The arguments of the reference run, after the program.
std::vector<std::string> ReferenceArguments(const std::vector<ReferenceLine>& lines, double diameter,
                                            const std::string& stationFile);

class StationReference {
 public:
  // ok: the station file holds the new offsets; else `why` says what failed.
  using DoneCall = std::function<void(bool ok, const std::string& why)>;

  StationReference() = default;
  ~StationReference() { Stop(); }
  StationReference(const StationReference&) = delete;
  StationReference& operator=(const StationReference&) = delete;

  bool Start(const std::string& program, const std::vector<ReferenceLine>& lines, double diameter,
             const std::string& stationFile, DoneCall done, std::string* error);
  // Ends a run under way (the station file stays as it was).
  void Stop();
  bool running() const { return process_ && process_->state() != QProcess::NotRunning; }

 private:
  void Finished(int code, QProcess::ExitStatus status);

  std::unique_ptr<QProcess> process_;
  DoneCall done_;
  std::string err_;  // what the run said on standard error so far
};

}  // namespace qx::station_window

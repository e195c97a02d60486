// The station's verbs over its axes' streams: the station record (one row
// per interval: each axis' width, diameter, ovality, the pairing gap and
// the OK/NOK of each, a missing axis marked) and the station calibration
// on a reference rod.
#pragma once

#include <string>
#include <vector>

namespace qx::cli {

// A station verb ended by SIGINT or SIGTERM (what a shell reports for SIGINT).
constexpr int kInterrupted = 130;

struct StationOptions {
  std::vector<std::string> ports;
  std::vector<long> bauds;  // one per port
  std::string verb;
  int samples = 0;
  double interval = 0;
  double diameter = 0;       // reference
  std::string out;
  bool force = false;
  std::string stationFile;   // the station's settings
  std::string capture;       // --capture FILE: each axis' line into FILE.axisN
};

int StationRecord(const StationOptions& options);
int StationReference(const StationOptions& options);

}  // namespace qx::cli

// A record file written by the recorder itself: the application on the
// virtual clock records 25 samples, 0.1 s apart, from the virtual sensor
// while its object sweeps to and fro.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/recorder/recorder_fixture.h"

class RecordedFile : public Recorder {
 protected:
  static constexpr int kSamples = 25;

  // Records and returns the file's path.
  std::string Record() {
    config.motion = qxsim::Motion::sweep(1500, 2300, 1.0, 400);
    Boot();
    Set(1.0, "rec", REC_SAMPLES, std::to_string(kSamples));
    Set(1.1, "rec", REC_INTERVAL, "0.1");
    Start(1.2);
    RunUntil(5.0);
    EXPECT_EQ(StateText(), "DATA-RECORDER COMPLETED!");
    return RecordPath();
  }

  std::string File(const char* name) const { return (dir() / name).string(); }
  // The data lines as the file holds them: five numbers split at the tabs.
  static std::vector<std::vector<long>> DataOf(const std::string& path) {
    std::vector<std::vector<long>> rows;
    const std::vector<std::string> lines = LinesOf(path);
    for (std::size_t n = kHeaderLines; n < lines.size(); ++n) {
      std::istringstream fields(lines[n]);
      std::vector<long> row;
      for (long v; fields >> v;) row.push_back(v);
      rows.push_back(row);
    }
    return rows;
  }
};

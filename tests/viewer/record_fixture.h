// A record file written by the recorder itself: the application on the
// virtual clock records 25 samples, 0.1 s apart, from the virtual sensor
// while its object sweeps to and fro.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "tests/scenario/scenario.h"

class RecordedFile : public Scenario {
 protected:
  static constexpr int kSamples = 25;

  // Records and returns the file's path.
  std::string Record() {
    config.motion = qxsim::Motion::sweep(1500, 2300, 1.0, 400);
    Boot();
    SelectChildPanel(MAIN_TOGG_REC);
    At(1.0, "set rec \"samples field\" " + std::to_string(kSamples));
    At(1.1, "set rec \"interval field\" 0.1");
    At(1.2, "press rec \"START button\"");
    RunUntil(5.0);
    EXPECT_EQ(Text(pRec, REC_STATUSBOX), "DATA-RECORDER COMPLETED!");
    return (dir() / "RECORD.DAT").string();
  }

  std::string File(const char* name) const { return (dir() / name).string(); }
  static std::string BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The data lines as the file holds them: five numbers split at the tabs.
  static std::vector<std::vector<long>> DataOf(const std::string& bytes) {
    std::vector<std::vector<long>> rows;
    std::istringstream in(bytes);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (n <= 7) continue;
      std::istringstream fields(line);
      std::vector<long> row;
      for (long v; fields >> v;) row.push_back(v);
      rows.push_back(row);
    }
    return rows;
  }
};

// What every kind of the kill harness shares: the number of kills and the
// seed (QX_KILLS, default 3; QX_KILL_SEED, default 1), starting a program
// with its output into files, SIGKILLing it after a seeded moment, and a
// fixture with a temporary folder, a seeded random source and a
// qx-sensor-sim on a pseudo-terminal for the program to talk to.
//
// A kind is one test of one shape: Start what writes the file, KillAfter a
// seeded moment, then check the file against what the program had reported
// (its standard output, or what a broker received) with the file's own
// reader, and print the kills, the files checked and what they held.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/sensor_process.h"

namespace qx::kill {

int Kills();
unsigned Seed();

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// `bytes` cut after their last line end.
std::string WholeLines(std::string bytes);

// Starts argv with exactly `env`, its standard output into `out` and its
// standard error into `err`.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::filesystem::path& out, const std::filesystem::path& err);
// Sleeps `seconds`, then SIGKILLs the child and reaps it; true when the kill
// found it still running.
bool KillAfter(pid_t pid, double seconds);

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // qx-sensor-sim on `link`, for two hours at most.
  void StartSensor(const std::vector<std::string>& more = {});
  // HOME in the test's folder, TMPDIR `tmp`, nothing else.
  std::vector<std::string> Env(const std::filesystem::path& tmp) const;
  double Uniform(double least, double most) { return std::uniform_real_distribution<double>(least, most)(random); }

  std::filesystem::path dir;
  std::string link;
  SensorProcess sensor;
  std::mt19937 random;
};

}  // namespace qx::kill

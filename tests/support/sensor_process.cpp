/*
 * Runs qx-sensor-sim as a spawned child. Start builds its command line and records the pid.
 * LinkExists and WaitForLink check for the link path, and the cable is pulled and plugged with
 * SIGUSR1 and SIGUSR2. Stop sends SIGTERM and reaps the child, killing it after kStopLimit.
 */
#include "tests/support/sensor_process.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/child_process.h"

namespace {
// Time the sensor has to end on SIGTERM before it is killed.
constexpr double kStopLimit = 5.0;
}  // namespace

bool SensorProcess::Start(const std::string& link, const SensorOptions& options) {
  link_ = link;
  std::vector<std::string> args{QX_SENSOR_SIM, "--link", link, "--model", options.model,
                                "--seconds", std::to_string(options.seconds)};
  // Extra options follow the fixed ones: with more {"--baud", "4"} the line ends "--seconds",
  // "60", "--baud", "4".
  args.insert(args.end(), options.more.begin(), options.more.end());
  pid_ = SpawnChild(args, options.errFile);
  return pid_ > 0;
}

bool SensorProcess::LinkExists() const { return !link_.empty() && ::access(link_.c_str(), F_OK) == 0; }

bool SensorProcess::WaitForLink(bool present, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (LinkExists() != present) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void SensorProcess::PullCable() const {
  if (pid_ > 0) ::kill(pid_, SIGUSR1);
}

void SensorProcess::PlugCable() const {
  if (pid_ > 0) ::kill(pid_, SIGUSR2);
}

void SensorProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ReapChild(pid_, kStopLimit);
  // Resetting pid_ makes a later Stop, such as the destructor's, do nothing.
  pid_ = -1;
}

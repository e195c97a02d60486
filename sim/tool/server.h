// Serves one virtual sensor on a linked pseudo-terminal until asked to
// stop: requests are fed to the sensor on the real clock, replies are
// written when they have crossed the simulated line, so the output is paced
// at the sensor's baud rate (a pty itself does not pace anything).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "sim/core/sensor.h"
#include "sim/tool/control_channel.h"
#include "sim/tool/options.h"
#include "sim/tool/pty_link.h"

namespace qxsim::tool {

// Set from signal handlers; the server looks at them between waits.
struct Controls {
  std::atomic<bool> stop{false};
  std::atomic<bool> pullCable{false};
  std::atomic<bool> plugCable{false};
};

class Server {
 public:
  Server(const Options& options, Controls& controls);
  // 0 when stopped normally; 1 when the pty could not be set up.
  int run();

 private:
  double now() const;
  bool plug();
  void pull();
  void applyControls();
  void applyCommands();
  void serveOnce(double waitLimit);
  void flushOutput();
  void logFrames();

  const Options& options_;
  Controls& controls_;
  Sensor sensor_;
  PtyLink link_;
  ControlChannel channel_;
  std::vector<std::uint8_t> pending_;  // replies the pty did not take yet
  double start_ = 0.0;
};

}  // namespace qxsim::tool

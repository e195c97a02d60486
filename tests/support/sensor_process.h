// qx-sensor-sim as a child process of a test, serving on a pseudo-terminal
// whose name is the link given: started with its options, its link waited
// for, the cable pulled and plugged (SIGUSR1 and SIGUSR2: the link vanishes
// and comes back under the same name), stopped and reaped.
//
//   SensorOptions options;
//   options.more = {"--baud", "4"};
//   SensorProcess sensor;
//   ASSERT_TRUE(sensor.Start(link, options));
//   ASSERT_TRUE(sensor.WaitForLink(true));
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SensorOptions {
  std::string model = "QX-25";
  // The sensor ends by itself after this long, should a test never stop it.
  int seconds = 60;
  // Further options, as given on its command line ("--fault", "--log", ...).
  std::vector<std::string> more;
  // Where its standard error goes (its --log), when given.
  std::string errFile;
};

class SensorProcess {
 public:
  static constexpr double kLinkLimit = 5.0;  // seconds for the link to come or go

  SensorProcess() = default;
  ~SensorProcess() { Stop(); }
  SensorProcess(const SensorProcess&) = delete;
  SensorProcess& operator=(const SensorProcess&) = delete;

  // Starts the sensor on `link`; false when it could not be started.  It
  // does not wait for the link.
  bool Start(const std::string& link, const SensorOptions& options = {});
  // Sleeps until the link is there (present) or gone; false after `seconds`.
  bool WaitForLink(bool present, double seconds = kLinkLimit) const;
  bool LinkExists() const;

  void PullCable() const;  // the link vanishes
  void PlugCable() const;  // the link comes back
  // Ends the sensor (it removes its link) and reaps it; nothing when it
  // is not running.
  void Stop();

  const std::string& link() const { return link_; }
  pid_t pid() const { return pid_; }

 private:
  std::string link_;
  pid_t pid_ = -1;
};

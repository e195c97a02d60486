// Scenario tests of the connection panel: more sensors (or none) behind
// other COM ports, and a COM port's opens recorded with their baud rates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/core/sensor.h"
#include "tests/scenario/scenario.h"

class Connection : public Scenario {
 protected:
  void TearDown() override;

  // A QX sensor behind COM `port`, running at baud-rate code `code`.
  std::shared_ptr<qxsim::Sensor> SensorOn(int port, int code, qxsim::Series series = qxsim::Series::QX);
  // COM `port` leads to a device that does not exist.
  void NoDeviceOn(int port);
  // COM 1 keeps its sensor, and every open of it is recorded: its baud
  // rate, or the result `nextOpenFails` when that is negative (once).
  void RecordOpensOfCom1();
  std::vector<long> com1Opens;
  int nextOpenFails = 0;

  // Start-up as Boot does it, but with no limit on its duration (a sensor
  // that does not answer costs the echo check's time-out).
  void BootSlowly();

  // At t: the COM port field and the baud-rate ring set, then TRY TO CONNECT.
  void TryAt(double t, int port, int code);
  bool PanelShown() const;
  // The settings file as text ("" when there is none), and whether it
  // holds a line.
  std::string SettingsFile() const;
  bool SettingsHold(const std::string& line) const;
  void WriteSettingsFile(const std::string& text) const;

 private:
  std::vector<std::string> env_;
  bool started_ = false;
};

// Scenario tests: the whole application booted headless on the virtual
// clock, with COM 1 attached to an in-process virtual sensor, and an
// operator timeline delivered through event processing.
//
//   TEST_F(Scenario, RunThenStop) {
//     Boot();
//     At(1.0, "press main 4");
//     At(3.0, "press main 3");
//     RunUntil(4.0);
//     EXPECT_EQ(Status(), "Data-Transfer Stopped!");
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/sensor.h"

class Scenario : public ::testing::Test {
 protected:
  static constexpr double kBootEnd = 1.0;

  void SetUp() override;
  void TearDown() override;

  // Sensor set-up before Boot (default: QX-25, firmware 3.16, object still).
  qxsim::Config config;
  bool withSensor = true;

  // Start-up as the program does it; the sensor answers on COM 1.  Returns
  // at virtual time kBootEnd, where the test's timeline begins.
  void Boot();
  qxsim::Sensor& sensor() { return *sensor_; }

  // One script line ("press main 4") run at virtual time t.
  void At(double t, const std::string& action);
  // A check (or any step) at virtual time t, run inside event processing,
  // so it sees the state in the middle of a running loop.
  void AtTime(double t, std::function<void()> step);
  // Runs event processing until t.  A loop still running at t (RUN that
  // nobody stops) is ended there and the test fails.
  void RunUntil(double t);
  void RunFor(double seconds);
  double Now() const;

  // What the operator sees.
  std::string Status() const;  // the main status field
  std::string Text(int panel, int control) const;
  double Number(int panel, int control) const;
  int Attribute(int panel, int control, int attribute) const;
  bool Dimmed(int panel, int control) const;
  bool Visible(int panel, int control) const;

  // Frames the sensor received with a command code.
  std::vector<qxsim::ReceivedFrame> Frames(int command) const;
  // The program's directory for this test (settings and record files).
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::shared_ptr<qxsim::Sensor> sensor_;
  std::filesystem::path dir_;
  bool booted_ = false;
};

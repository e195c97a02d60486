// The whole application in the test's own process on the real clock, its
// COM 1 on the pseudo-terminal of qx-sensor-sim (sensor_process.h), driven
// with operator-script actions.  For the few tests that need the real
// serial backend on a real tty, or a cable that is really pulled; all else
// runs on the virtual clock (tests/scenario/scenario.h).  Every wait is
// bounded.
//
//   TEST_F(PtyApp, GetReadsBothSets) {
//     ASSERT_EQ(StartApp(), 0);
//     Do("press main 7");
//     ASSERT_TRUE(RunUntilTrue([] { return Text(pPA, MAIN_STATUS) == "Parameter-frame received! - Line Ok!"; }));
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/sensor_process.h"

// Seconds for anything to happen in these tests.
constexpr double kPtyLimit = 10.0;

// Runs events until `done` holds or `limit` has passed; true if it held.
bool RunUntilTrue(const std::function<bool()>& done, double limit = kPtyLimit);

// One script action now ("press main 4"); a press completes (and a loop it
// starts runs to its end) before this returns.
void Do(const std::string& action);

// What the operator sees.
std::string Text(int panel, int control);
bool Dimmed(int panel, int control);

class PtyApp : public ::testing::Test {
 protected:
  // The toolkit on the real clock, the sensor started with sensorOptions
  // and its link there, COM 1 on that link, a fresh program directory.
  void SetUp() override;
  // The application ended, the sensor stopped, the directory removed.
  void TearDown() override;

  // How the sensor is started; a fixture sets it before SetUp runs.
  SensorOptions sensorOptions;

  // Starts the application as the program does; AppStart's result.
  int StartApp();
  // Pulls the cable (plugs it back) and runs events until the link has
  // gone (is back); false when that did not happen within kPtyLimit.
  bool PullCable();
  bool PlugCable();

  SensorProcess& sensor() { return sensor_; }
  const std::string& link() const { return sensor_.link(); }
  // The program's directory: settings, record and table files.
  const std::filesystem::path& dir() const { return dir_; }

 private:
  SensorProcess sensor_;
  std::filesystem::path dir_;
  bool started_ = false;
};

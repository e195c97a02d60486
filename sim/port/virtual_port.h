// The virtual sensor behind a COM port: a serial backend (com_backend.h)
// that carries the port's bytes to and from a Sensor on the platform clock
// (virtual in tests, real in the demo), so the product talks to it exactly
// as to a device.
//
//   auto sensor = qxsim::attachVirtualSensor(1, *qxsim::Config::forModel("QX-25"));
//   OpenComConfig(1, "", 19200, 0, 8, 1, 4096, 4096);   // now reaches `sensor`
//
// The cable-pulled fault of the sensor makes the port vanish: opening fails
// with kComCannotOpen, reads and writes with kComLineLost, until it is cleared.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/com_backend.h"
#include "sim/core/sensor.h"

namespace qxsim {

class VirtualPort final : public qx::com::Backend {
 public:
  explicit VirtualPort(std::shared_ptr<Sensor> sensor) : sensor_(std::move(sensor)) {}

  int open(long baudRate, int parity, int dataBits, int stopBits) override;
  void close() override { open_ = false; }
  int write(const std::uint8_t* data, int count) override;
  int read(std::uint8_t* out, int max) override;
  double nextArrival() const override;
  std::string name() const override { return "virtual sensor"; }

 private:
  std::shared_ptr<Sensor> sensor_;
  long baud_ = 0;
  bool open_ = false;
};

// Serves COM port `comPort` from a new sensor (or `sensor`) from the next
// OpenComConfig on; returns the sensor for inspection and faults.
std::shared_ptr<Sensor> attachVirtualSensor(int comPort, Config config = {});
void attachSensor(int comPort, std::shared_ptr<Sensor> sensor);
// Gives the port back to its device.
void detachVirtualSensor(int comPort);

// The demo: one sensor of `model` (demoConfig) behind every COM port, so
// whichever port the operator picks reaches it.  Null for an unknown model.
std::shared_ptr<Sensor> attachDemoSensor(std::string_view model = "QX-25");

// The demo device of a model: two objects of different sizes sweeping in
// turn (swapMotion), IN0 triggers every 0.5 s.
std::optional<Config> demoConfig(std::string_view model = "QX-25");

}  // namespace qxsim

/*
 * Bridges the platform's COM layer to a Sensor: each VirtualPort sends its writes to
 * Sensor::receive and takes its reads from Sensor::readReady, both stamped with the platform
 * clock's current time and the baud rate given at open. The attach functions register a factory
 * per port number, so the port opened there next gets a VirtualPort sharing that sensor; the demo
 * attaches one sensor to ports 1 to 255. The cable-pulled fault is checked on every open, write
 * and read.
 */
#include "sim/port/virtual_port.h"

#include "platform/clock.h"
#include "platform/rs232.h"

namespace qxsim {
namespace {

constexpr int kMaxComPort = 255;

}  // namespace

int VirtualPort::open(long baudRate, int /*parity*/, int /*dataBits*/, int /*stopBits*/) {
  if (sensor_->cablePulled()) return kComCannotOpen;
  if (baudRate <= 0) return kComInvalidParameter;
  // Whatever crossed the line while the port was closed is lost.
  std::uint8_t sink[256];
  // Reads at the previous rate, 0 before the first open, in 256-byte chunks until a chunk comes
  // back short.
  while (sensor_->readReady(qx::clock::now(), sink, sizeof sink, baud_) == sizeof sink) {
  }
  baud_ = baudRate;
  open_ = true;
  return 0;
}

int VirtualPort::write(const std::uint8_t* data, int count) {
  if (!open_) return kComPortNotOpen;
  if (sensor_->cablePulled()) return kComLineLost;
  if (count <= 0) return 0;
  sensor_->receive(data, static_cast<std::size_t>(count), qx::clock::now(), baud_);
  return count;
}

int VirtualPort::read(std::uint8_t* out, int max) {
  if (!open_) return kComPortNotOpen;
  if (sensor_->cablePulled()) return kComLineLost;
  if (max <= 0) return 0;
  return static_cast<int>(sensor_->readReady(qx::clock::now(), out, static_cast<std::size_t>(max), baud_));
}

double VirtualPort::nextArrival() const {
  return open_ ? sensor_->nextOutputTime() : qx::clock::kNever;
}

std::shared_ptr<Sensor> attachVirtualSensor(int comPort, Config config) {
  auto sensor = std::make_shared<Sensor>(std::move(config));
  attachSensor(comPort, sensor);
  return sensor;
}

void attachSensor(int comPort, std::shared_ptr<Sensor> sensor) {
  // The lambda holds the shared_ptr, keeping the sensor alive while the factory stays registered.
  qx::com::setBackendFactory(comPort, [sensor](int) { return std::make_unique<VirtualPort>(sensor); });
}

void detachVirtualSensor(int comPort) { qx::com::setBackendFactory(comPort, {}); }

std::shared_ptr<Sensor> attachDemoSensor(std::string_view model) {
  auto config = demoConfig(model);
  if (!config) return nullptr;
  auto sensor = std::make_shared<Sensor>(std::move(*config));
  for (int port = 1; port <= kMaxComPort; ++port) attachSensor(port, sensor);
  return sensor;
}

std::optional<Config> demoConfig(std::string_view model) {
  auto config = Config::forModel(model);
  if (!config) return std::nullopt;
  // Unlike a plain model config, the demo gets swapping motion and a 0.5 s IN0 period.
  config->motion = swapMotion(config->model);
  config->in0Period = 0.5;
  return config;
}

}  // namespace qxsim

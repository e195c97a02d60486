// Which backend serves each COM port, and the port-to-device rule.
#include "platform/serial/backend_registry.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/serial/tty_backend.h"

namespace qx::com {
namespace {

constexpr int kMaxPort = 255;

std::array<BackendFactory, kMaxPort + 1>& factories() {
  static std::array<BackendFactory, kMaxPort + 1> table;
  return table;
}

bool validPort(int port) { return port >= 1 && port <= kMaxPort; }

}  // namespace

double Backend::nextArrival() const { return qx::clock::kNever; }

void setBackendFactory(int port, BackendFactory factory) {
  if (validPort(port)) factories()[port] = std::move(factory);
}

void clearBackendFactories() {
  for (auto& factory : factories()) factory = nullptr;
}

std::string devicePathFor(int port) {
  if (!validPort(port)) return {};
  const std::string name = "QX_COM" + std::to_string(port);
  if (const char* env = std::getenv(name.c_str()); env && *env) return env;
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<Backend> makeBackend(int port, const char* deviceName) {
  if (!validPort(port)) return nullptr;
  if (const auto& factory = factories()[port]) return factory(port);
  std::string path = (deviceName && *deviceName) ? std::string(deviceName) : devicePathFor(port);
  return std::make_unique<TtyBackend>(std::move(path));
}

}  // namespace qx::com

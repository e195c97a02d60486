// Which backend serves each COM port, and the port-to-device rule.
#include "platform/serial/backend_registry.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/serial/tty_backend.h"

namespace qx::com {
namespace {

// Keeps, for each COM port 1..255, an optional in-process backend factory and an optional chosen
// device path, in static tables indexed directly by port number (index 0 unused). makeBackend
// prefers the port's factory; otherwise it builds a TtyBackend on the given device name or on the
// path deviceRoute picks from the environment, the chosen device, then the standard name.
// GetComDevicePath reports an in-process device whenever a factory is set, because the device
// route is not used then.
constexpr int kMaxPort = 255;

std::array<BackendFactory, kMaxPort + 1>& factories() {
  static std::array<BackendFactory, kMaxPort + 1> table;
  return table;
}

// The devices chosen with SetComDevice, "" for none.
std::array<std::string, kMaxPort + 1>& chosenDevices() {
  static std::array<std::string, kMaxPort + 1> table;
  return table;
}

bool validPort(int port) { return port >= 1 && port <= kMaxPort; }

// The serial device of a valid port number: QX_COM<n>, else the chosen
// device, else /dev/ttyS<n-1>.  Returns where it came from.
int deviceRoute(int port, std::string* path) {
  // For port 3 this gives QX_COM3, and the fallback below is /dev/ttyS2.
  const std::string name = "QX_COM" + std::to_string(port);
  const std::string& chosen = chosenDevices()[static_cast<std::size_t>(port)];
  std::string found = "/dev/ttyS" + std::to_string(port - 1);
  int origin = COM_DEVICE_STANDARD;
  // An empty variable counts as unset, so the chosen device or the standard name applies instead.
  if (const char* env = std::getenv(name.c_str()); env && *env) {
    found = env;
    origin = COM_DEVICE_ENVIRONMENT;
  } else if (!chosen.empty()) {
    found = chosen;
    origin = COM_DEVICE_CHOSEN;
  }
  if (path) *path = std::move(found);
  return origin;
}

}  // namespace

double Backend::nextArrival() const { return qx::clock::kNever; }

void setBackendFactory(int port, BackendFactory factory) {
  if (validPort(port)) factories()[port] = std::move(factory);
}

// An out-of-range port gets an empty factory, which tests false like an unset one.
BackendFactory backendFactory(int port) { return validPort(port) ? factories()[port] : BackendFactory{}; }

void clearBackendFactories() {
  for (auto& factory : factories()) factory = nullptr;
}

std::string devicePathFor(int port) {
  std::string path;
  if (validPort(port)) deviceRoute(port, &path);
  return path;
}

std::unique_ptr<Backend> makeBackend(int port, const char* deviceName) {
  if (!validPort(port)) return nullptr;
  // A set factory wins even over an explicit deviceName, and a null result from it is passed on
  // unchanged.
  if (const auto& factory = factories()[port]) return factory(port);
  std::string path = (deviceName && *deviceName) ? std::string(deviceName) : devicePathFor(port);
  return std::make_unique<TtyBackend>(std::move(path));
}

}  // namespace qx::com

int SetComDevice(int port, const char* devicePath) {
  if (!qx::com::validPort(port)) return kComInvalidPort;
  const std::string path = devicePath ? devicePath : "";
  // Only absolute paths are kept; a null or empty path stores "", which forgets the choice.
  if (!path.empty() && path.front() != '/') return kComInvalidParameter;
  qx::com::chosenDevices()[static_cast<std::size_t>(port)] = path;
  return 0;
}

std::string GetComDevice(int port) {
  return qx::com::validPort(port) ? qx::com::chosenDevices()[static_cast<std::size_t>(port)] : std::string();
}

int GetComDevicePath(int port, std::string* path) {
  // The path is cleared first so that callers see "" for an invalid port and for an in-process
  // device.
  if (path) path->clear();
  if (!qx::com::validPort(port)) return kComInvalidPort;
  if (qx::com::factories()[static_cast<std::size_t>(port)]) return COM_DEVICE_IN_PROCESS;
  return qx::com::deviceRoute(port, path);
}

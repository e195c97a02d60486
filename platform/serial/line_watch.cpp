// The loss of a line's device and its return, told to the line callback.
#include "platform/serial/line_watch.h"

#include <sys/stat.h>

#include <array>
#include <string>

#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/serial/backend_registry.h"

namespace qx::com {
namespace {

constexpr int kMaxPort = 255;
// How often a missing device is looked for.  Nothing is looked at while the
// line works, so a connected program does not wake for it.
constexpr double kLookInterval = 0.5;
// Line settings of the look at an in-process device.
constexpr long kLookBaud = 19200;

struct Watch {
  ComLineCallbackPtr callback = nullptr;
  void* data = nullptr;
  bool lost = false;         // the line was lost; waiting for the device
  bool lostUntold = false;   // the port was closed before a pass saw the loss
  bool told = false;         // this opening's loss was told; the next opening may tell again
  double nextLook = 0.0;
  int sourceId = 0;          // the clock source that looks, while one does
};

std::array<Watch, kMaxPort + 1>& watches() {
  (void)qx::clock::nowTicks();  // the clock outlives the watches' sources
  static std::array<Watch, kMaxPort + 1> w;
  return w;
}

bool validPort(int port) { return port >= 1 && port <= kMaxPort; }

bool lineGone(int error) { return error == kComLineLost || error == kComIoError; }

void stopLooking(Watch& w) {
  if (w.sourceId != 0) qx::clock::removeSource(w.sourceId);
  w.sourceId = 0;
}

// The callback may close, open or watch the port anew: nothing of the
// watch is used after it.
void tell(int port, int event) {
  const Watch& w = watches()[static_cast<std::size_t>(port)];
  if (w.callback) w.callback(port, event, w.data);
}

bool look(int port) {
  Watch& w = watches()[static_cast<std::size_t>(port)];
  if (w.lostUntold) {
    w.lostUntold = false;
    tell(port, LWRS_LINE_LOST);
    return true;
  }
  const double now = qx::clock::now();
  if (!w.lost || now < w.nextLook) return false;
  w.nextLook = now + kLookInterval;
  if (!devicePresent(port)) return false;
  w.lost = false;
  stopLooking(w);
  tell(port, LWRS_DEVICE_BACK);
  return true;
}

void startLooking(int port) {
  Watch& w = watches()[static_cast<std::size_t>(port)];
  if (w.sourceId != 0 || !w.callback) return;
  w.nextLook = qx::clock::now() + kLookInterval;
  qx::clock::Source source;
  source.poll = [port] { return look(port); };
  source.nextDue = [port] {
    const Watch& watch = watches()[static_cast<std::size_t>(port)];
    return watch.lostUntold ? qx::clock::now() : watch.nextLook;
  };
  w.sourceId = qx::clock::addSource(std::move(source));
}

}  // namespace

void noteLineError(int port, int error) {
  if (!validPort(port)) return;
  Watch& w = watches()[static_cast<std::size_t>(port)];
  // A lost line keeps its error until the port is opened again: one loss
  // is told once, also after the device is back.
  if (!lineGone(error) || w.lost || w.told) return;
  w.lost = true;
  w.told = true;
  w.lostUntold = false;
  startLooking(port);
  tell(port, LWRS_LINE_LOST);
}

void noteOpened(int port) {
  if (!validPort(port)) return;
  Watch& w = watches()[static_cast<std::size_t>(port)];
  w.lost = false;
  w.lostUntold = false;
  w.told = false;
  stopLooking(w);
}

void noteClosed(int port, int error) {
  if (!validPort(port)) return;
  Watch& w = watches()[static_cast<std::size_t>(port)];
  if (!lineGone(error) || w.lost || w.told) return;
  w.lost = true;
  w.told = true;
  w.lostUntold = true;
  startLooking(port);
}

bool devicePresent(int port) {
  std::string path;
  if (GetComDevicePath(port, &path) == COM_DEVICE_IN_PROCESS) {
    auto backend = makeBackend(port, "");
    if (!backend || backend->open(kLookBaud, 0, 8, 1) != 0) return false;
    backend->close();
    return true;
  }
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace qx::com

int InstallComLineCallback(int port, ComLineCallbackPtr callback, void* callbackData) {
  if (!qx::com::validPort(port)) return kComInvalidPort;
  auto& w = qx::com::watches()[static_cast<std::size_t>(port)];
  w.callback = callback;
  w.data = callbackData;
  if (!callback)
    qx::com::stopLooking(w);
  else if (w.lost)
    qx::com::startLooking(port);
  return 0;
}

// The COM port table and the serial-port calls of rs232.h.  Each open port
// has an event source on the clock; its poll moves bytes between the backend
// and the queues and fires the receive-count callback, so callbacks run only
// inside event processing.
#include "platform/rs232.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/line_tap.h"
#include "platform/serial/backend_registry.h"
#include "platform/serial/line_watch.h"
#include "platform/serial/port.h"

namespace {

using qx::com::Port;

constexpr int kMaxPort = 255;
constexpr double kOutputRetry = 0.001;  // seconds

struct Slot {
  std::unique_ptr<Port> port;
  int sourceId = 0;  // the port's event source on the clock
  int fd = -1;       // the descriptor that source waits on
};

using Table = std::array<Slot, kMaxPort + 1>;

Table& table() {
  // The clock must outlive the table: ports remove their sources on exit.
  (void)qx::clock::nowTicks();
  static Table t;
  return t;
}

bool validPort(int port) { return port >= 1 && port <= kMaxPort; }

Port* openPort(int port) { return validPort(port) ? table()[port].port.get() : nullptr; }

// kComInvalidPort or kComPortNotOpen, or 0 when the port is open.
int checkPort(int port) {
  if (!validPort(port)) return kComInvalidPort;
  return openPort(port) ? 0 : kComPortNotOpen;
}

bool pollPort(int port);

void addPortSource(int port) {
  Slot& slot = table()[port];
  qx::clock::Source source;
  source.poll = [port] { return pollPort(port); };
  source.nextDue = [port] {
    Port* p = openPort(port);
    if (!p) return qx::clock::kNever;
    // Output the line did not take yet goes out in a later pass.
    if (p->outLength() > 0) return qx::clock::now() + kOutputRetry;
    // A quiet line is watched again when its quiet ends.
    const double quiet = p->quietUntil();
    if (quiet > qx::clock::now()) return quiet;
    return p->nextArrival();
  };
  source.quietUntil = [port] {
    Port* p = openPort(port);
    return p ? p->quietUntil() : 0.0;
  };
  source.fd = slot.fd = slot.port->fd();
  slot.sourceId = qx::clock::addSource(std::move(source));
}

// A line that hung up stops offering its descriptor (it would signal for
// ever); the source then waits on nothing.
void followDescriptor(int port) {
  Slot& slot = table()[port];
  if (slot.port->fd() == slot.fd) return;
  qx::clock::removeSource(slot.sourceId);
  addPortSource(port);
}

// One event pass for one port.  The callback may close or reopen the port,
// so the port is looked up again afterwards instead of being held.  (Closing
// removes the port's source, so a closed port is never polled again.)
bool pollPort(int port) {
  Port* p = openPort(port);
  if (!p) return false;
  // A line that has just failed is news for a loop waiting on it: the pass
  // must not sleep, as nothing may ever wake it on a line that is gone.
  bool moved = p->transfer(qx::clock::takeReadable(table()[port].sourceId));
  if (p->takeFailureNews()) moved = true;
  followDescriptor(port);
  const Port::Receiver receiver = p->receiver();
  int queued = p->inLength();
  if (receiver.callback && queued >= receiver.notifyCount) {
    receiver.callback(port, LWRS_RECEIVE, receiver.data);
    Port* after = openPort(port);
    // A callback that consumed nothing is no progress: let the clock move on.
    moved = moved || !after || after->inLength() != queued;
  }
  if (Port* now = openPort(port)) {
    now->armSignal();
    // A line whose device went away says so (once) to its line callback.
    qx::com::noteLineError(port, now->lineError());
  }
  return moved;
}

void closePort(int port) {
  Slot& slot = table()[port];
  if (!slot.port) return;
  if (auto tap = qx::com::lineTap(port)) {
    std::vector<std::uint8_t> unread;
    slot.port->copyQueued(&unread);
    const std::int64_t at = qx::com::tapMicros();
    if (!unread.empty()) tap->onDiscard(port, unread.data(), static_cast<int>(unread.size()), at);
    tap->onClose(port, at);
  }
  qx::com::noteClosed(port, slot.port->lineError());
  qx::clock::removeSource(slot.sourceId);
  slot = Slot{};
}

bool validFrame(int parity, int dataBits, int stopBits) {
  return parity >= 0 && parity <= 2 && dataBits >= 5 && dataBits <= 8 &&
         (stopBits == 1 || stopBits == 2);
}

}  // namespace

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int /*inputQueueSize*/, int /*outputQueueSize*/) {
  if (!validPort(port)) return kComInvalidPort;
  closePort(port);
  if (baudRate <= 0 || !validFrame(parity, dataBits, stopBits)) return kComInvalidParameter;
  auto backend = qx::com::makeBackend(port, deviceName);
  if (!backend) return kComCannotOpen;
  int rc = backend->open(baudRate, parity, dataBits, stopBits);
  if (rc < 0) return rc;

  // Start bit, data bits, parity bit, stop bits.
  const int bitsPerByte = 1 + dataBits + (parity != 0 ? 1 : 0) + stopBits;
  table()[port].port = std::make_unique<Port>(std::move(backend), bitsPerByte / static_cast<double>(baudRate));
  addPortSource(port);
  qx::com::noteOpened(port);
  if (auto tap = qx::com::lineTap(port))
    tap->onOpen(port, table()[port].port->name(), baudRate, qx::com::tapMicros());
  return 0;
}

int CloseCom(int port) {
  if (int rc = checkPort(port)) return rc;
  closePort(port);
  return 0;
}

int SetComTime(int port, double timeoutSeconds) {
  if (int rc = checkPort(port)) return rc;
  if (!(timeoutSeconds >= 0.0)) return kComInvalidParameter;
  openPort(port)->setTimeout(timeoutSeconds);
  return 0;
}

int SetCTSMode(int port, int mode) {
  if (int rc = checkPort(port)) return rc;
  return mode == 0 ? 0 : kComInvalidParameter;  // only "no handshake" is supported
}

int FlushInQ(int port) {
  if (int rc = checkPort(port)) return rc;
  auto tap = qx::com::lineTap(port);
  if (!tap) {
    openPort(port)->flushIn();
    return 0;
  }
  std::vector<std::uint8_t> discarded;
  openPort(port)->flushIn(&discarded);
  if (!discarded.empty())
    tap->onDiscard(port, discarded.data(), static_cast<int>(discarded.size()), qx::com::tapMicros());
  return 0;
}

int FlushOutQ(int port) {
  if (int rc = checkPort(port)) return rc;
  openPort(port)->flushOut();
  return 0;
}

int ComWrt(int port, const char* buffer, int count) {
  if (int rc = checkPort(port)) return rc;
  if (count < 0 || (count > 0 && !buffer)) return kComInvalidParameter;
  const int accepted = openPort(port)->write(buffer, count);
  if (accepted > 0)
    if (auto tap = qx::com::lineTap(port))
      tap->onWrite(port, reinterpret_cast<const std::uint8_t*>(buffer), accepted, qx::com::tapMicros());
  return accepted;
}

int ComRd(int port, char* buffer, int count) {
  if (int rc = checkPort(port)) return rc;
  if (count < 0 || (count > 0 && !buffer)) return kComInvalidParameter;
  const int got = openPort(port)->read(buffer, count);
  if (got > 0)
    if (auto tap = qx::com::lineTap(port))
      tap->onRead(port, reinterpret_cast<const std::uint8_t*>(buffer), got, qx::com::tapMicros());
  return got;
}

int GetInQLen(int port) {
  if (int rc = checkPort(port)) return rc;
  return openPort(port)->inLength();
}

int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData) {
  if (int rc = checkPort(port)) return rc;
  Port* p = openPort(port);
  if (eventMask == 0 || !callback) {
    p->setReceiver({});
    return 0;
  }
  if (eventMask != LWRS_RECEIVE || notifyCount < 1 ||
      notifyCount > static_cast<int>(Port::kQueueSize))
    return kComInvalidParameter;
  p->setReceiver({callback, callbackData, notifyCount, eventCharacter});
  return 0;
}

std::string GetComDeviceName(int port) {
  Port* p = openPort(port);
  return p ? p->name() : std::string();
}

int SetInQWakeCount(int port, int count) {
  if (int rc = checkPort(port)) return rc;
  if (count < 1 || count > static_cast<int>(Port::kQueueSize)) return kComInvalidParameter;
  openPort(port)->setWakeCount(count);
  return 0;
}

int GetComLineError(int port) {
  if (int rc = checkPort(port)) return rc;
  return openPort(port)->lineError();
}

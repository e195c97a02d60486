// Opening and closing the line, and remembering which one is open.
#include "session/open_line.h"

#include <string>

#include "com232/frames.h"
#include "com232/line.h"
#include "com232/link.h"
#include "platform/rs232.h"

namespace {

constexpr int kQueueSize = 4096;

std::int32_t open_port = 0;  // 0: no line open
std::int32_t open_code = 0;
std::string open_device;     // the device the port opened
LineWatcher line_watcher = nullptr;

std::string DeviceOf(std::int32_t port) {
  std::string path;
  GetComDevicePath(port, &path);
  return path;
}

}  // namespace

void SetLineWatcher(LineWatcher watch) { line_watcher = watch; }

std::int32_t OpenLine(std::int32_t port, std::int32_t baudCode) {
  int result = OpenComConfig(port, "", BaudRateFromCode(baudCode), 0, 8, 1, kQueueSize, kQueueSize);
  if (result < 0) {
    // The serial layer closed the port before it tried to open it again.
    if (port == open_port) open_port = 0;
    return result;
  }
  ConfigureOpenedLine(port);
  open_port = port;
  open_code = baudCode;
  open_device = DeviceOf(port);
  if (line_watcher) line_watcher(port);
  return result;
}

void CloseLine() {
  if (open_port != 0) CloseCom(open_port);
  open_port = 0;
}

bool LineIs(std::int32_t port, std::int32_t baudCode) {
  return open_port != 0 && open_port == port && BaudRateFromCode(open_code) == BaudRateFromCode(baudCode) &&
         open_device == DeviceOf(port);
}

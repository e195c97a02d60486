// The taps of the COM ports (platform/line_tap.h).
#include "platform/line_tap.h"

#include <array>
#include <cmath>

#include "platform/clock.h"

namespace qx::com {
namespace {

// Holds one shared LineTap per COM port 1..255 in a static table; annotateLine hands a note to the
// port's tap, when one is set, stamped with tapMicros.
constexpr int kMaxPort = 255;

using Taps = std::array<std::shared_ptr<LineTap>, kMaxPort + 1>;

Taps& taps() {
  static Taps t;
  return t;
}

bool validPort(int port) { return port >= 1 && port <= kMaxPort; }

}  // namespace

void setLineTap(int port, std::shared_ptr<LineTap> tap) {
  if (validPort(port)) taps()[port] = std::move(tap);
}

std::shared_ptr<LineTap> lineTap(int port) { return validPort(port) ? taps()[port] : nullptr; }

void annotateLine(int port, std::string_view kind, std::string_view text) {
  if (auto tap = lineTap(port)) tap->onNote(port, kind, text, tapMicros());
}

// Clock seconds rounded to whole microseconds, e.g. 1.2345678 s gives 1234568.
std::int64_t tapMicros() { return static_cast<std::int64_t>(std::llround(qx::clock::now() * 1e6)); }

}  // namespace qx::com

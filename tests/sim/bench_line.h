// A virtual sensor on a test line: requests go out at the test's time
// cursor, replies are collected as they become readable.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/core/sensor.h"
#include "sim/core/wire.h"

namespace qxsim::test {

using Bytes = std::vector<std::uint8_t>;

inline Request request(std::uint16_t command, std::uint16_t argument = 0, Payload payload = {}) {
  return Request{command, argument, payload};
}

inline Bytes bytesOf(const FrameBytes& frame) { return {frame.begin(), frame.end()}; }

inline std::uint16_t wordAt(const Bytes& bytes, std::size_t offset) {
  return getWord(&bytes.at(offset));
}

// Word i of a data frame (D0 at offset 4).
inline std::uint16_t dataWord(const Bytes& bytes, std::size_t i) { return wordAt(bytes, 4 + 2 * i); }
// Payload word i of a command reply (P0 at offset 6).
inline std::uint16_t replyWord(const Bytes& bytes, std::size_t i) { return wordAt(bytes, 6 + 2 * i); }

class BenchLine {
 public:
  explicit BenchLine(Config config = {}) : sensor(std::move(config)), baud(sensor.baudRate()) {}

  void sendRaw(const Bytes& bytes) { sensor.receive(bytes.data(), bytes.size(), t, baud); }
  void send(const Request& r) { sendRaw(bytesOf(encodeRequest(r))); }

  // Moves the cursor to `until` and returns what became readable.
  Bytes readUntil(double until) {
    t = until;
    Bytes out(4096);
    out.resize(sensor.readReady(t, out.data(), out.size(), baud));
    return out;
  }
  Bytes wait(double seconds) { return readUntil(t + seconds); }

  // One request and everything readable within `window` seconds.
  Bytes exchange(const Request& r, double window = 0.25) {
    send(r);
    return wait(window);
  }

  Sensor sensor;
  double t = 0.0;
  long baud;
};

}  // namespace qxsim::test

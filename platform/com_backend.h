// What sits behind a COM port: the operating system's serial device, or an
// in-process device such as the virtual sensor.  rs232 keeps the queues and
// the callback; a backend only moves bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qx::com {

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens at the given line settings; 0 or a negative rs232 result code.
  virtual int open(long baudRate, int parity, int dataBits, int stopBits) = 0;
  virtual void close() = 0;
  // Hands bytes to the line; returns how many were taken, or a negative
  // rs232 code (kComIoError) when the line has failed.
  virtual int write(const std::uint8_t* data, int count) = 0;
  // Moves bytes that have arrived by now into `out`; returns how many, or a
  // negative rs232 code when the line has failed.
  virtual int read(std::uint8_t* out, int max) = 0;
  // When read() will next have bytes (seconds on the clock); kNever if unknown.
  virtual double nextArrival() const;
  // A readable file descriptor that signals arrivals, or -1.
  virtual int fd() const { return -1; }
  // What the operator knows the device by (a device path); "" if nothing.
  virtual std::string name() const { return {}; }
  // A hint: the reader has no use for fewer than `count` waiting bytes, so
  // the descriptor need not signal before that many have arrived (1: every
  // byte).  Reads are not affected: they still take whatever has arrived.
  virtual void signalAfter(int /*count*/) {}
};

using BackendFactory = std::function<std::unique_ptr<Backend>(int port)>;

// Replaces the backend of one port (tests, demo mode); an empty factory
// restores the device backend.  Takes effect at the next OpenComConfig.
void setBackendFactory(int port, BackendFactory factory);
// The factory set for a port (empty: the device backend), so a layer that
// puts something else behind the port for a while can put it back.
BackendFactory backendFactory(int port);
void clearBackendFactories();

// The device path that COM port n maps to (see rs232.h).
std::string devicePathFor(int port);

}  // namespace qx::com

// Fuzz target 5: the virtual sensor's command handling, fed what a confused
// host might send.  The input:
//
//   byte 0        the catalogue row (1..21)
//   byte 1        faults switched on (one bit each: late, wrong sync, data
//                 frame instead of a command reply, extra bytes, short text,
//                 truncated blocks, overlong blocks)
//   then chunks   [gap][flags][length][length bytes]: sent `gap` x 0.5 ms
//                 after the chunk before, at the sensor's baud rate or, with
//                 flag bit 0, at another; what the sensor answers is read
//                 after each chunk
//
// Checked: the sensor's bookkeeping stays bounded (its frame log, the
// bytes it still has to send), and it never answers more than it was asked.
#include <array>
#include <map>
#include <optional>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_input.h"
#include "sim/core/config.h"
#include "sim/core/faults.h"
#include "sim/core/sensor.h"

namespace qx::fuzz {
namespace {

constexpr double kGapUnit = 0.0005;
constexpr int kRows = 21;

void SwitchFaults(qxsim::Sensor& sensor, std::uint8_t bits) {
  using qxsim::FaultKind;
  constexpr std::array<FaultKind, 7> kinds = {FaultKind::Late,           FaultKind::WrongSync,
                                              FaultKind::DataFrame,      FaultKind::ExtraBytes,
                                              FaultKind::ShortId,        FaultKind::TruncatedBlock,
                                              FaultKind::OverlongBlock};
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (bits & (1u << i)) {
      qxsim::Fault fault = qxsim::makeFault(kinds[i]);
      if (kinds[i] == FaultKind::Late) fault.amount = 0.01;
      sensor.setFault(fault);
    }
}

long OtherBaud(long baud) { return baud == 19200 ? 9600 : 19200; }

// A sensor of the row as it comes from the factory; made once per row and
// copied for each input (making one computes its profiles).
const qxsim::Sensor& FactorySensor(int row) {
  static std::map<int, qxsim::Sensor> made;
  auto it = made.find(row);
  if (it == made.end()) {
    std::optional<qxsim::Config> config = qxsim::Config::forRow(row);
    if (!config) Broken("a catalogue row has no configuration");
    it = made.emplace(row, qxsim::Sensor(*config)).first;
  }
  return it->second;
}

}  // namespace

int SensorCommands(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  // One sensor for the process, set to the factory state for each input:
  // the assignment reuses its buffers where a fresh copy would allocate them.
  static std::optional<qxsim::Sensor> reused;
  const qxsim::Sensor& factory = FactorySensor(in.byte() % kRows + 1);
  if (reused) *reused = factory;
  else reused.emplace(factory);
  qxsim::Sensor& sensor = *reused;
  SwitchFaults(sensor, in.byte());

  double t = 0.0;
  std::array<std::uint8_t, 4096> out{};
  std::size_t sent = 0;
  std::size_t answered = 0;
  while (!in.empty()) {
    t += in.byte() * kGapUnit;
    const std::uint8_t flags = in.byte();
    const auto chunk = in.take(in.byte());
    const long baud = (flags & 1) ? OtherBaud(sensor.baudRate()) : sensor.baudRate();
    sensor.receive(chunk.data(), chunk.size(), t, baud);
    sent += chunk.size();
    // Everything due within a second, read by a port at the sensor's rate.
    answered += sensor.readReady(t + 1.0, out.data(), out.size(), sensor.baudRate());
    if (sensor.frames().size() > sensor.config().logLimit) Broken("the frame log grew past its limit");
  }
  // The largest answer is the 128-byte block (plus extra bytes) to a
  // 36-byte request, so the sensor never sends more than a few times what it got.
  if (answered > 8 * sent + 64) Broken("the sensor answered far more than it was asked");
  return 0;
}

}  // namespace qx::fuzz

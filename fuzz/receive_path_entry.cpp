// Fuzz target 1: the receive path.  The input is a script for the line:
//
//   byte 0        what runs (modulo 8): 0 to 3 the receive callback alone,
//                 4 the four-block read, 5 the measured-value request, 6 the
//                 plain reply wait, 7 the identification-text read
//   byte 1        the block source selector (mode 4)
//   then chunks   [gap][length][length bytes]: the chunk arrives `gap`
//                 tenths of a millisecond after the one before
//
// The port runs on the virtual clock against a line that delivers exactly
// those bytes, so time-outs cost no real time, and every event pass jumps to
// the next arrival or deadline as the program's own event loop does.  Checked after every pass:
// the reply flag holds a value the receive path can give, a decoded frame
// is in pp word for word, and a block is stored only when it was exactly
// 128 bytes.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "com232/blocks.h"
#include "com232/frames.h"
#include "com232/handshake.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/measured_values.h"
#include "com232/sensor_context.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_input.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "shell/session_state.h"

namespace qx::fuzz {
namespace {

constexpr int kPort = 7;
constexpr double kChunkGapUnit = 0.0001;
// After the last byte, for the callback alone: long enough for one more pass.
constexpr double kSettle = 0.01;

// A chunk of bytes that arrives at once.
struct Arrival {
  qx::clock::Ticks at;
  std::size_t begin;  // into Line::bytes
  std::size_t end;
};

// The bytes still to arrive, in order, chunk by chunk; reads copy whole runs
// (a byte-by-byte loop here was a third of each execution).  One line serves
// every input: it is cleared, not rebuilt.
struct Line {
  std::vector<std::uint8_t> bytes;
  std::vector<Arrival> arrivals;
  std::size_t next = 0;    // the first chunk not read to its end
  std::size_t offset = 0;  // how far into that chunk

  bool drained() const { return next >= arrivals.size(); }
  void clear() {
    bytes.clear();
    arrivals.clear();
    next = 0;
    offset = 0;
  }
};

class FuzzLineBackend : public qx::com::Backend {
 public:
  explicit FuzzLineBackend(std::shared_ptr<Line> line) : line_(std::move(line)) {}
  int open(long, int, int, int) override { return 0; }
  void close() override {}
  int write(const std::uint8_t*, int count) override { return count; }
  int read(std::uint8_t* out, int max) override {
    Line& line = *line_;
    const auto now = qx::clock::nowTicks();
    std::size_t n = 0;
    const auto room = static_cast<std::size_t>(std::max(max, 0));
    while (n < room && !line.drained() && line.arrivals[line.next].at <= now) {
      const Arrival& a = line.arrivals[line.next];
      const std::size_t from = a.begin + line.offset;
      const std::size_t take = std::min(room - n, a.end - from);
      std::copy_n(line.bytes.begin() + static_cast<std::ptrdiff_t>(from), take, out + n);
      n += take;
      line.offset += take;
      if (from + take == a.end) {
        ++line.next;
        line.offset = 0;
      }
    }
    return static_cast<int>(n);
  }
  double nextArrival() const override {
    if (line_->drained()) return qx::clock::kNever;
    return static_cast<double>(line_->arrivals[line_->next].at) / static_cast<double>(qx::clock::kTicksPerSecond);
  }

 private:
  std::shared_ptr<Line> line_;
};

// Queues the chunks on the line; returns when the last byte arrives.
double ScheduleChunks(FuzzInput& in, Line& line) {
  double at = 0.0;
  while (!in.empty()) {
    at += in.byte() * kChunkGapUnit;
    const auto chunk = in.take(in.byte());
    if (chunk.empty()) continue;
    const std::size_t begin = line.bytes.size();
    line.bytes.insert(line.bytes.end(), chunk.begin(), chunk.end());
    line.arrivals.push_back({qx::clock::toTicks(at), begin, line.bytes.size()});
  }
  return at;
}

void CheckReplyFlag() {
  if (Session().rx_flag != 0 && Session().rx_flag != 1 && Session().rx_flag != 8 && Session().rx_flag != 18)
    Broken("rx_flag outside 0, 1, 8, 18");
}

// The last decoded frame (still in szReadBuf) is in pp as the decoding rule says.
void CheckDecodedFrame() {
  if (Sensor().last_reply_kind == 0) return;
  const bool data = Sensor().last_reply_kind == 8 || Sensor().last_reply_kind == 18;
  const std::size_t words = data ? 16 : 15;
  const std::size_t first = data ? 4 : 6;
  for (std::size_t i = 0; i < words; ++i)
    if (Sensor().pp[i] != ReadBufWord(first + 2 * i)) Broken("pp differs from the decoded frame");
}

// Mode 0: only the callback consumes the input, as while the program is idle:
// each pass sleeps (on the virtual clock) until the next arrival, like the
// program's event loop, instead of stepping through the quiet time.
void RunCallbackOnly(double until) {
  while (Timer() < until) {
    const std::int32_t before = Sensor().last_reply_kind;
    Sensor().last_reply_kind = 0;
    qx::clock::processEventsUntil(until);
    CheckReplyFlag();
    if (Sensor().last_reply_kind == 0) {
      Sensor().last_reply_kind = before;
    } else {
      if (Sensor().last_reply_kind != Session().rx_flag) Broken("rx_flag is not the kind just decoded");
      CheckDecodedFrame();
      if (GetInQLen(kPort) != 0) Broken("bytes behind a frame were not dropped");
    }
  }
}

// Mode 1: the four blocks; what a failed block leaves must be unchanged.
void RunBlocks(std::uint16_t source) {
  VideoArray& dest = source == 0 ? Sensor().adcbuf : Sensor().thdArrayEE;
  dest.fill(0xA5A5);
  const std::int32_t ok = ReadData64Blocks(source);
  CheckReplyFlag();
  if (ok != 0 && ok != 1) Broken("ReadData64Blocks gave neither 0 nor 1");
  // A failed sequence never reaches the last block.
  if (ok == 0 && std::any_of(dest.begin() + 192, dest.end(), [](std::uint16_t v) { return v != 0xA5A5; }))
    Broken("a failed block read changed the last block");
}

}  // namespace

int ReceivePath(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  // The callback alone is the most common case, and the cheapest to run.
  const int mode = std::max(0, in.byte() % 8 - 3);
  const auto source = static_cast<std::uint16_t>(in.byte() % 3);

  qx::clock::useVirtualTime(true);
  static const auto theLine = std::make_shared<Line>();
  const std::shared_ptr<Line> line = theLine;
  line->clear();
  qx::com::setBackendFactory(kPort, [line](int) { return std::make_unique<FuzzLineBackend>(line); });
  if (OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096) != 0) Broken("the fuzz line did not open");
  Sensor().rs232port = kPort;
  Session().rx_flag = Session().graph_flag = Sensor().last_reply_kind = 0;
  Session().stop_flag = 1;
  Sensor().pp.fill(0);
  InstallRxCallback(kPort);
  const double last = ScheduleChunks(in, *line);

  switch (mode) {
    case 0: RunCallbackOnly(last + kSettle); break;
    case 1: RunBlocks(source); break;
    case 2:
      if (const std::int32_t r = PushGETRAW(); r != 0 && r != 8) Broken("PushGETRAW gave neither 0 nor 8");
      break;
    case 3:
      if (const std::int32_t r = WaitRxFull(); r != 0 && r != 1 && r != 8 && r != 18)
        Broken("WaitRxFull gave a value the receive path cannot give");
      break;
    default:
      if (GetVERSIONInfo() < 0) Broken("GetVERSIONInfo gave a negative count");
      if (Sensor().szVersion.size() > kVersionTextLength) Broken("identification text longer than 72");
      break;
  }
  CheckReplyFlag();
  CloseCom(kPort);
  qx::com::clearBackendFactories();
  return 0;
}

}  // namespace qx::fuzz

// A scripted line for serial tests: bytes become readable at given instants
// of the virtual clock, and what the port writes is recorded.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/com_backend.h"

namespace qx::test {

struct FakeLine {
  struct Byte {
    qx::clock::Ticks at;
    std::uint8_t value;
  };
  std::deque<Byte> pending;        // in order of arrival
  std::vector<std::uint8_t> sent;  // everything the port handed to the line
  int takesPerWrite = INT_MAX;     // bytes the line accepts per write call
  int openResult = 0;
  int failure = 0;  // negative: reads and writes fail with it
  int opens = 0;
  int closes = 0;

  void deliver(double at, const std::vector<std::uint8_t>& bytes) {
    for (auto b : bytes) pending.push_back({qx::clock::toTicks(at), b});
  }
};

class FakeBackend : public qx::com::Backend {
 public:
  explicit FakeBackend(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {}
  int open(long, int, int, int) override {
    ++line_->opens;
    return line_->openResult;
  }
  void close() override { ++line_->closes; }
  int write(const std::uint8_t* data, int count) override {
    if (line_->failure < 0) return line_->failure;
    int n = count < line_->takesPerWrite ? count : line_->takesPerWrite;
    line_->sent.insert(line_->sent.end(), data, data + n);
    return n;
  }
  int read(std::uint8_t* out, int max) override {
    if (line_->failure < 0) return line_->failure;
    int n = 0;
    auto now = qx::clock::nowTicks();
    while (n < max && !line_->pending.empty() && line_->pending.front().at <= now) {
      out[n++] = line_->pending.front().value;
      line_->pending.pop_front();
    }
    return n;
  }
  double nextArrival() const override {
    if (line_->pending.empty()) return qx::clock::kNever;
    return static_cast<double>(line_->pending.front().at) /
           static_cast<double>(qx::clock::kTicksPerSecond);
  }

 private:
  std::shared_ptr<FakeLine> line_;
};

// Bytes first, first+1, ... (mod 256).
inline std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(first + i);
  return v;
}

}  // namespace qx::test

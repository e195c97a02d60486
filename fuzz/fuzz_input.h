// Reading a fuzz input piece by piece: single bytes that steer the run, and
// chunks of payload.  Past the end everything reads as zero / empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qx::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::size_t remaining() const { return size_ - pos_; }

  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }

  // Up to `count` bytes (fewer at the end).
  std::span<const std::uint8_t> take(std::size_t count) {
    const std::size_t n = count < remaining() ? count : remaining();
    std::span<const std::uint8_t> out(data_ + pos_, n);
    pos_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace qx::fuzz

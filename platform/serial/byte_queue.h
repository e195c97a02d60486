// A fixed-capacity FIFO of bytes: the input and output queues of a COM port.
// Pushing more than fits keeps what fits and reports how much that was.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace qx::com {

template <std::size_t Capacity>
class ByteQueue {
 public:
  static constexpr std::size_t capacity() { return Capacity; }
  std::size_t size() const { return size_; }
  std::size_t space() const { return Capacity - size_; }
  bool empty() const { return size_ == 0; }
  void clear() { head_ = size_ = 0; }

  // Appends up to n bytes; returns how many were taken.
  std::size_t push(const std::uint8_t* data, std::size_t n) {
    n = std::min(n, space());
    for (std::size_t i = 0; i < n; ++i) bytes_[(head_ + size_ + i) % Capacity] = data[i];
    size_ += n;
    return n;
  }

  // Copies up to n bytes from the front without removing them.
  std::size_t peek(std::uint8_t* out, std::size_t n) const {
    n = std::min(n, size_);
    for (std::size_t i = 0; i < n; ++i) out[i] = bytes_[(head_ + i) % Capacity];
    return n;
  }

  // Removes up to n bytes from the front.
  std::size_t drop(std::size_t n) {
    n = std::min(n, size_);
    head_ = (head_ + n) % Capacity;
    size_ -= n;
    if (size_ == 0) head_ = 0;
    return n;
  }

  std::size_t pop(std::uint8_t* out, std::size_t n) { return drop(peek(out, n)); }

 private:
  std::array<std::uint8_t, Capacity> bytes_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace qx::com

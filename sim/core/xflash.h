// The sensor's X-FLASH, where the linearisation table lives: 16 pages of
// 256 words.  Like real flash, clearing sets every bit and writing can only
// clear bits, so a page written twice without a clear holds the AND.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qxsim {

class XFlash {
 public:
  static constexpr std::size_t kPages = 16;
  static constexpr std::size_t kPageWords = 256;
  static constexpr std::uint16_t kErased = 0xFFFF;

  XFlash() { clear(); }
  void clear();
  // Writes words from `start` on; words past the page end are ignored.
  // False for a page or start outside the memory.
  bool write(std::size_t page, std::size_t start, std::span<const std::uint16_t> words);
  // A word of the memory; kErased outside it.
  std::uint16_t word(std::size_t page, std::size_t index) const;

 private:
  std::array<std::array<std::uint16_t, kPageWords>, kPages> pages_{};
};

}  // namespace qxsim

/*
 * Holds the flash as erased-to-ones pages; write ANDs words in, and both write and word check
 * bounds.
 */
#include "sim/core/xflash.h"

namespace qxsim {

void XFlash::clear() {
  for (auto& page : pages_) page.fill(kErased);
}

bool XFlash::write(std::size_t page, std::size_t start, std::span<const std::uint16_t> words) {
  if (page >= kPages || start >= kPageWords) return false;
  for (std::size_t i = 0; i < words.size() && start + i < kPageWords; ++i)
    pages_[page][start + i] &= words[i];
  return true;
}

std::uint16_t XFlash::word(std::size_t page, std::size_t index) const {
  if (page >= kPages || index >= kPageWords) return kErased;
  return pages_[page][index];
}

}  // namespace qxsim

// The stop on a broken invariant: a finding, reported and aborted on so
// libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

namespace qx::fuzz {

void Broken(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace qx::fuzz

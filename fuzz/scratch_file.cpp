// Scratch files for the fuzz targets, and the stop on a broken invariant.
#include "fuzz/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_entries.h"

namespace qx::fuzz {
namespace {

// The directory's name in static storage, so the exit handler that removes
// it never depends on an object destroyed before it runs.
std::array<char, 4096> scratchName{};

void RemoveScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchName.data(), ignored);
}

std::string MakeScratchDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "qx-fuzz-XXXXXX").string();
  if (pattern.size() >= scratchName.size() || !::mkdtemp(pattern.data()))
    Broken("cannot create a scratch directory");
  std::copy(pattern.begin(), pattern.end(), scratchName.begin());
  std::atexit(RemoveScratchDir);
  return pattern;
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = MakeScratchDir();
  return dir;
}

std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchDir() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Broken("cannot write a scratch file");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) Broken("cannot write a scratch file");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

void Broken(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace qx::fuzz

// Reading INI files and replacing them through a temporary file.
#include "platform/toolbox/ini_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/toolbox/ini_text.h"
#include "platform/toolbox/read_open.h"
#include "platform/toolbox/write_all.h"

namespace qx::ini {
namespace {

constexpr int kMaxTempNumber = 100000;

// Closes the descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int reset() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the first free "ini$$<n>.TMP"; its path goes to `tempPath`.
int createTemp(const std::string& directory, mode_t mode, std::string& tempPath) {
  for (int n = 0; n < kMaxTempNumber; ++n) {
    std::string candidate = directory + "/ini$$" + std::to_string(n) + ".TMP";
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      tempPath = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool fillTemp(int fd, const std::string& text, const struct stat* old) {
  if (old && ::fchmod(fd, old->st_mode & 07777) != 0) return false;
  return qx::toolbox::writeAll(fd, text) && ::fsync(fd) == 0;
}

// The rename is recorded in the directory: flushing it makes the new name
// survive a power cut (a file system that cannot flush a directory is let
// be: the file itself is already on disk under one name or the other).
void syncDirectory(const std::string& directory) {
  Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

int readBytes(const char* path, std::string& out) {
  if (!path) return kIniFileError;
  off_t size = 0;
  Fd fd(qx::toolbox::openRegularForReading(path, &size));
  if (fd.get() < 0) return kIniFileError;
  if (size > kMaxIniFileBytes) return kIniFileTooLarge;
  std::string bytes;
  std::array<char, 65536> chunk;
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kIniFileError;
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxIniFileBytes))
      return kIniFileTooLarge;
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  out = std::move(bytes);
  return 0;
}

int readFile(const char* path, IniFile& out) {
  std::string bytes;
  if (const int rc = readBytes(path, bytes); rc != 0) return rc;
  out = parse(bytes).ini;
  return 0;
}

int replaceFile(const char* path, const std::string& text) {
  const std::string target(path);
  struct stat old {};
  bool exists = ::stat(path, &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return kIniFileError;
  if (exists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kIniFileReadOnly;

  std::string tempPath;
  Fd fd(createTemp(directoryOf(target), 0666, tempPath));
  if (fd.get() < 0) return kIniFileError;
  bool written = fillTemp(fd.get(), text, exists ? &old : nullptr);
  if (fd.reset() != 0) written = false;
  if (!written || ::rename(tempPath.c_str(), path) != 0) {
    ::unlink(tempPath.c_str());
    return kIniFileError;
  }
  syncDirectory(directoryOf(target));
  return 0;
}

}  // namespace qx::ini

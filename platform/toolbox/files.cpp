// Program directory, path joining, file information, deletion and raw appends.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/toolbox/write_all.h"

namespace {

// Every path output buffer is taken to hold this many bytes, so a result of 259 characters fits
// and one of 260 is refused with kPathTooLong.
constexpr std::size_t kMaxPath = 260;  // bytes, with the terminating zero
constexpr int kFileError = -1;
constexpr int kBadArgument = -3;
constexpr int kPathTooLong = -4;

// Copies text with its zero into out if it fits kMaxPath bytes.
int copyPath(std::string_view text, char* out) {
  if (text.size() + 1 > kMaxPath) {
    // An empty result on failure means the caller never sees a partial path.
    out[0] = '\0';
    return kPathTooLong;
  }
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return 0;
}

// Replaces the executable's directory when not empty (tests, benchmarks).
std::string& projectDirOverride() {
  // Shared by the whole process: setProjectDir writes it and GetProjectDir reads it.
  static std::string dir;
  return dir;
}

}  // namespace

namespace qx::files {
void setProjectDir(const std::string& directory) { projectDirOverride() = directory; }
}  // namespace qx::files

int GetProjectDir(char* directory) {
  if (!directory) return kBadArgument;
  if (!projectDirOverride().empty()) return copyPath(projectDirOverride(), directory);
  std::array<char, 4096> exe{};
  // readlink adds no terminating zero, so n alone bounds the path; a result of zero or less is
  // treated as a failure.
  ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) {
    directory[0] = '\0';
    return kFileError;
  }
  std::string_view path(exe.data(), static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  // With "/prog" the directory part is empty and becomes "/" below; a path with no slash at all
  // gives ".".
  std::string_view dir = slash == std::string_view::npos ? "." : path.substr(0, slash);
  return copyPath(dir.empty() ? "/" : dir, directory);
}

int MakePathname(const char* directory, const char* fileName, char* path) {
  if (!directory || !fileName || !path) return kBadArgument;
  std::string joined(directory);
  // "/a" + "b" and "/a/" + "b" both give "/a/b"; an empty directory leaves the file name
  // unchanged.
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(fileName);
  return copyPath(joined, path);
}

int GetFileInfo(const char* path, long* size) {
  // Cleared first, so every return other than 1 leaves a size of 0.
  if (size) *size = 0;
  if (!path) return kBadArgument;
  struct stat st {};
  // A missing file or a path component that is not a directory reads as "no such file" (0), not as
  // an error.
  if (::stat(path, &st) != 0) return (errno == ENOENT || errno == ENOTDIR) ? 0 : kFileError;
  if (S_ISDIR(st.st_mode)) return 0;  // a directory is not a file
  if (size) *size = static_cast<long>(st.st_size);
  return 1;
}

int CVI_DeleteFile(const char* path) {
  if (!path) return kBadArgument;
  return ::unlink(path) == 0 ? 0 : kFileError;
}

int AppendToFile(const char* path, const char* bytes, std::size_t count) {
  if (!path || (count > 0 && !bytes)) return kBadArgument;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return kFileError;
  // If the write fails, appendAll cuts a regular file back to its old length; a failed close also
  // counts as a failure.
  bool ok = qx::toolbox::appendAll(fd, std::string_view(bytes, count));
  if (::close(fd) != 0) ok = false;
  return ok ? 0 : kFileError;
}

// File attributes.  Read-only is the write permission bits; hidden, system
// and archive are extended attributes user.qx.<name> holding "1".  A file
// system without user extended attributes makes SetFileAttrs fail for those
// three (GetFileAttrs then reports them as 0).
#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/files.h"

namespace {

constexpr int kFileError = -1;
constexpr int kUnsupported = -2;  // no extended attributes on this file system
constexpr int kBadArgument = -3;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

struct Flag {
  const char* name;
  int wanted;  // -1 leave, 0 clear, 1 set
};

int errorCode() { return (errno == ENOTSUP || errno == EOPNOTSUPP) ? kUnsupported : kFileError; }

int applyFlag(const char* path, const Flag& flag) {
  if (flag.wanted < 0) return 0;
  if (flag.wanted > 0) return ::setxattr(path, flag.name, "1", 1, 0) == 0 ? 0 : errorCode();
  if (::removexattr(path, flag.name) == 0 || errno == ENODATA) return 0;
  return errorCode();
}

int readFlag(const char* path, const char* name, int* out) {
  if (!out) return 0;
  std::array<char, 8> value{};
  ssize_t n = ::getxattr(path, name, value.data(), value.size());
  if (n < 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ERANGE)
    return kFileError;
  *out = (n == 1 && value[0] == '1') ? 1 : 0;
  return 0;
}

mode_t finalMode(mode_t mode, int readOnly) {
  if (readOnly > 0) return mode & ~kWriteBits;
  if (readOnly == 0) return mode | S_IWUSR;
  return mode;
}

}  // namespace

int SetFileAttrs(const char* path, int readOnly, int system, int hidden, int archive) {
  if (!path) return kBadArgument;
  struct stat st {};
  if (::stat(path, &st) != 0) return kFileError;
  const mode_t mode = st.st_mode & 07777;
  const std::array<Flag, 3> flags{
      {{"user.qx.system", system}, {"user.qx.hidden", hidden}, {"user.qx.archive", archive}}};
  bool anyFlag = system >= 0 || hidden >= 0 || archive >= 0;
  // Extended attributes of the user namespace need write access to the file.
  const bool raised = anyFlag && !(mode & S_IWUSR);
  if (raised && ::chmod(path, mode | S_IWUSR) != 0) return kFileError;
  int rc = 0;
  for (const auto& flag : flags)
    if (int r = applyFlag(path, flag); r < 0 && rc == 0) rc = r;
  const mode_t target = finalMode(mode, readOnly);
  if ((raised || target != mode) && ::chmod(path, target) != 0 && rc == 0) rc = kFileError;
  return rc;
}

int GetFileAttrs(const char* path, int* readOnly, int* system, int* hidden, int* archive) {
  if (!path) return kBadArgument;
  struct stat st {};
  if (::stat(path, &st) != 0) return kFileError;
  if (readOnly) *readOnly = (st.st_mode & S_IWUSR) ? 0 : 1;
  for (auto [name, out] : {std::pair{"user.qx.system", system}, std::pair{"user.qx.hidden", hidden},
                           std::pair{"user.qx.archive", archive}})
    if (int rc = readFlag(path, name, out); rc < 0) return rc;
  return 0;
}

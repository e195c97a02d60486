/*
 * Writes a whole byte range to a descriptor, retrying writes interrupted by a signal. appendAll
 * goes further: when the write fails on a regular file, it cuts the file back to the length it had
 * before, so a failed append tries to leave no partial bytes.
 */
#include "platform/toolbox/write_all.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qx::toolbox {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool appendAll(int fd, std::string_view bytes) {
  struct stat before {};
  const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
  if (writeAll(fd, bytes)) return true;
  // Only a regular file can be cut back to its earlier size; for other descriptors the failure is
  // simply reported.
  if (regular) {
    int rc;
    do rc = ::ftruncate(fd, before.st_size);
    while (rc != 0 && errno == EINTR);
  }
  return false;
}

}  // namespace qx::toolbox

// Appending under an exclusive advisory lock (flock).
#include "platform/locked_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace qx::files {
namespace {

// Tail reads backwards in pieces of this size until it finds where the last line starts.
constexpr off_t kTailChunk = 4096;

// The file's tail from the start of its last line on.
std::string Tail(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return {};
  std::string tail;
  off_t end = st.st_size;
  for (;;) {
    const off_t start = end > kTailChunk ? end - kTailChunk : 0;
    std::string chunk(static_cast<std::size_t>(end - start), '\0');
    // A short or failed read gives an empty tail, which the caller treats as a file that ends in a
    // newline.
    if (::pread(fd, chunk.data(), chunk.size(), start) != static_cast<ssize_t>(chunk.size())) return {};
    // Each piece is prepended, so tail always holds the file's final bytes in order.
    tail = chunk + tail;
    // A newline before the very last byte starts the last line.
    const std::size_t searchEnd = tail.size() >= 2 ? tail.size() - 2 : 0;
    const std::size_t nl = tail.size() >= 2 ? tail.rfind('\n', searchEnd) : std::string::npos;
    if (nl != std::string::npos) return tail.substr(nl + 1);
    // No newline before the last byte: the whole file is one line.
    if (start == 0) return tail;
    end = start;
  }
}

// Stops with false at the first write that returns zero or an error.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int AppendLineLocked(const std::string& path,
                     const std::function<std::string(const std::string& lastLine)>& makeLine) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  // Every process that takes this lock reads the last line and appends as one step; -2 when the
  // lock cannot be had.
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return -2;
  }
  std::string last = Tail(fd);
  // For "a\nb" the tail is "b", so a newline goes first and then the new line; for "a\nb\n"
  // makeLine gets "b" and nothing is added before it.
  const bool endsWithNewline = last.empty() || last.back() == '\n';
  if (!last.empty() && last.back() == '\n') last.pop_back();
  std::string text = endsWithNewline ? std::string() : std::string("\n");
  text += makeLine(last) + "\n";
  // The data is flushed before the lock is released; a failed write or fsync returns -3.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return written ? 0 : -3;
}

}  // namespace qx::files

// The spool's files: segments appended by one thread, read, acknowledged
// and removed by another.
#include "publish/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "publish/spool_format.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkName = "acked";
// The mark file holds one number; anything longer is not read.
constexpr std::uintmax_t kMarkMaxBytes = 64;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void SyncDir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The whole file, at most maxBytes of it; none when it cannot be read.
std::optional<std::string> ReadFile(const fs::path& path, std::uintmax_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(maxBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(maxBytes));
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

Spool::~Spool() { Close(); }

fs::path Spool::SegmentPath(std::uint64_t firstSeq) const { return dir_ / SpoolSegmentName(firstSeq); }

bool Spool::Open(const fs::path& dir, std::uint64_t capBytes, std::string* error, std::uint64_t segmentBytes) {
  dir_ = dir;
  cap_bytes_ = capBytes;
  segment_bytes_ = segmentBytes;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec) || ::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
    *error = "cannot use the spool folder " + dir.string() + ": " + std::strerror(errno ? errno : EACCES);
    return false;
  }
  std::vector<std::uint64_t> firsts;
  std::uint64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (const std::uint64_t first = SpoolSegmentNameSeq(entry.path().filename().string())) {
      firsts.push_back(first);
      bytes += entry.file_size(ec);
    }
  }
  std::sort(firsts.begin(), firsts.end());
  // A mark that cannot be read counts as none: lines go out again, none is
  // taken as delivered that was not.
  std::uint64_t mark = 0;
  if (const auto text = ReadFile(dir / kMarkName, kMarkMaxBytes)) mark = ParseAckedMark(*text).seq.value_or(0);
  std::uint64_t last = mark;
  if (!firsts.empty()) {
    const fs::path newest = SegmentPath(firsts.back());
    const std::uint64_t before = fs::file_size(newest, ec);
    const std::optional<std::string> text = ec ? std::nullopt : ReadFile(newest, before);
    if (!text) {
      *error = "cannot read the spool file " + newest.string() + ": " + std::strerror(errno);
      return false;
    }
    // Numbering goes on after the highest seq of a whole line, wherever it
    // is, and past the damaged lines after it (zeros left by a power cut).
    const SpoolSegmentParse segment = ParseSpoolSegment(*text, firsts.back());
    const std::uint64_t size = segment.wholeBytes;
    if (size != text->size()) fs::resize_file(newest, size, ec);  // the torn tail
    bytes = bytes - before + size;
    last = std::max({last, SpoolSegmentHighestSeq(segment, firsts.back()), firsts.back() - 1});
    // Everything before the oldest segment was acknowledged (or it would
    // not have been removed).
    mark = std::max(mark, firsts.front() - 1);
    write_fd_ = ::open(newest.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (write_fd_ < 0) {
      *error = "cannot write the spool file " + newest.string() + ": " + std::strerror(errno);
      return false;
    }
    write_first_ = firsts.back();
    write_bytes_ = size;
  }
  segments_.assign(firsts.begin(), firsts.end());
  next_seq_ = last + 1;
  mark_written_ = mark;
  last_written_.store(last, std::memory_order_release);
  acked_through_.store(std::min(mark, last), std::memory_order_release);
  bytes_.store(bytes);
  RemoveAckedSegments();
  return true;
}

void Spool::Close() {
  if (dir_.empty()) return;
  Sync();
  if (reader_) std::fclose(reader_);
  reader_ = nullptr;
  if (write_fd_ >= 0) ::close(write_fd_);
  write_fd_ = -1;
  const std::uint64_t acked = AckedThrough();
  if (acked != mark_written_) WriteAckedMark(acked);
  // Nothing waiting: no segment is needed to know where numbering goes on.
  if (Backlog() == 0) {
    std::lock_guard lock(mutex_);
    for (std::uint64_t first : segments_) ::unlink(SegmentPath(first).c_str());
    segments_.clear();
    bytes_.store(0);
  }
  dir_.clear();
}

bool Spool::StartSegment(std::uint64_t firstSeq) {
  const fs::path path = SegmentPath(firstSeq);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::lock_guard lock(mutex_);
  if (write_fd_ >= 0) unsynced_fds_.push_back(write_fd_);
  write_fd_ = fd;
  write_first_ = firstSeq;
  write_bytes_ = 0;
  if (segments_.empty() || segments_.back() != firstSeq) segments_.push_back(firstSeq);
  unsynced_fds_.push_back(-1);  // the folder's new entry
  return true;
}

bool Spool::Append(std::string_view line) {
  const std::uint64_t size = line.size() + 1;
  if (bytes_.load(std::memory_order_relaxed) + size > cap_bytes_) {
    full_.store(true, std::memory_order_relaxed);
    not_kept_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  if ((write_fd_ < 0 || write_bytes_ >= segment_bytes_) && !StartSegment(next_seq_)) {
    not_kept_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  buffer_.assign(line);
  buffer_ += '\n';
  if (!WriteAll(write_fd_, buffer_.data(), buffer_.size())) {
    // A part written is taken back, so that no torn line stays behind.
    [[maybe_unused]] const int cut = ::ftruncate(write_fd_, static_cast<off_t>(write_bytes_));
    not_kept_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  write_bytes_ += size;
  bytes_.fetch_add(size, std::memory_order_relaxed);
  full_.store(false, std::memory_order_relaxed);
  dirty_.store(true, std::memory_order_release);
  last_written_.store(next_seq_, std::memory_order_release);
  ++next_seq_;
  if (on_append_) on_append_();
  return true;
}

bool Spool::Synced() {
  if (dirty_.load(std::memory_order_acquire) || AckedThrough() != mark_written_) return false;
  std::lock_guard lock(mutex_);
  return unsynced_fds_.empty();
}

void Spool::Sync() {
  std::vector<int> fds;
  int current = -1;
  {
    std::lock_guard lock(mutex_);
    fds.swap(unsynced_fds_);
    if (dirty_.exchange(false) && write_fd_ >= 0) current = ::dup(write_fd_);
  }
  bool folder = false;
  for (int fd : fds) {
    if (fd < 0) {
      folder = true;
      continue;
    }
    ::fdatasync(fd);
    ::close(fd);
  }
  if (current >= 0) {
    ::fdatasync(current);
    ::close(current);
  }
  if (folder) SyncDir(dir_);
  // The mark follows the acknowledgements within a second, so that a
  // restart after a crash sends again only that second's worth.
  const std::uint64_t acked = AckedThrough();
  if (acked != mark_written_) WriteAckedMark(acked);
}

void Spool::WriteAckedMark(std::uint64_t seq) {
  const fs::path tmp = dir_ / (std::string(kMarkName) + ".tmp");
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = AckedMarkText(seq);
  const bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), (dir_ / kMarkName).c_str()) != 0) return;
  SyncDir(dir_);
  mark_written_ = seq;
}

void Spool::RemoveAckedSegments() {
  const std::uint64_t acked = AckedThrough();
  std::lock_guard lock(mutex_);
  // A segment goes when the next one starts at or below the mark + 1; the
  // one being written always stays.
  if (segments_.size() < 2 || segments_[1] - 1 > acked) return;
  // The mark first: a crash between the two leaves a removed segment's
  // lines acknowledged, never a numbering that starts again.
  if (mark_written_ < acked) WriteAckedMark(acked);
  while (segments_.size() >= 2 && segments_[1] - 1 <= acked) {
    const fs::path path = SegmentPath(segments_.front());
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (!ec && ::unlink(path.c_str()) == 0) bytes_.fetch_sub(std::min(size, bytes_.load()));
    segments_.pop_front();
  }
}

void Spool::Acknowledge(std::uint64_t seq) {
  std::uint64_t acked = AckedThrough();
  if (seq <= acked || seq > LastWritten()) return;
  const std::uint64_t index = seq - acked - 1;
  if (index >= acked_window_.size()) acked_window_.resize(index + 1, false);
  acked_window_[index] = true;
  const std::uint64_t before = acked;
  while (!acked_window_.empty() && acked_window_.front()) {
    acked_window_.pop_front();
    ++acked;
  }
  if (acked == before) return;
  acked_through_.store(acked, std::memory_order_release);
  RemoveAckedSegments();
}

bool Spool::OpenReaderAt(std::uint64_t seq) {
  std::uint64_t first = 0;
  {
    std::lock_guard lock(mutex_);
    for (std::uint64_t s : segments_)
      if (s <= seq) first = s;
  }
  if (reader_) std::fclose(reader_);
  reader_ = first ? std::fopen(SegmentPath(first).c_str(), "rbe") : nullptr;
  reader_segment_ = first;
  reader_next_ = first;
  return reader_ != nullptr;
}

bool Spool::ReadLine(std::uint64_t seq, std::string* line) {
  if (seq == 0 || seq > LastWritten()) return false;
  std::uint64_t nextSegment = 0;
  {
    std::lock_guard lock(mutex_);
    for (std::uint64_t s : segments_)
      if (s > reader_segment_) {
        nextSegment = s;
        break;
      }
  }
  // Sequential reading goes on where it stopped; anything else (a resend
  // after a reconnect, the next segment) opens the segment that holds seq.
  if (!reader_ || seq < reader_next_ || (nextSegment && seq >= nextSegment)) {
    if (!OpenReaderAt(seq)) return false;
  }
  char* data = nullptr;
  std::size_t capacity = 0;
  bool found = false;
  for (;;) {
    const off_t at = ftello(reader_);
    const ssize_t n = ::getline(&data, &capacity, reader_);
    if (n <= 0) break;
    if (data[n - 1] != '\n') {
      // Not whole yet: left for the next call.
      std::clearerr(reader_);
      fseeko(reader_, at, SEEK_SET);
      break;
    }
    // A damaged line (no seq) is passed over as one below.
    const std::uint64_t lineSeq = SpoolLineSeq(std::string_view(data, static_cast<std::size_t>(n) - 1)).value_or(0);
    if (lineSeq < seq) continue;
    if (lineSeq > seq) {  // seq is missing from the file: the line stays for its own call
      fseeko(reader_, at, SEEK_SET);
      break;
    }
    line->assign(data, static_cast<std::size_t>(n - 1));
    found = true;
    break;
  }
  std::clearerr(reader_);
  std::free(data);
  reader_next_ = seq + 1;
  return found;
}

// The spool's files: segments appended by one thread, read, acknowledged
// and removed by another.
#include "publish/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameDigits = 20;
constexpr const char* kSuffix = ".jsonl";
constexpr const char* kMarkName = "acked";

// The seq at the start of a line ({"seq":N,...}); 0 when there is none.
std::uint64_t LineSeq(std::string_view line) {
  constexpr std::string_view kHead = "{\"seq\":";
  if (line.substr(0, kHead.size()) != kHead) return 0;
  std::uint64_t seq = 0;
  const char* begin = line.data() + kHead.size();
  const auto [end, ec] = std::from_chars(begin, line.data() + line.size(), seq);
  return ec == std::errc() && end != begin ? seq : 0;
}

// The first seq a segment's name gives; 0 for any other file.
std::uint64_t SegmentFirst(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.size() != kNameDigits + std::strlen(kSuffix) || !name.ends_with(kSuffix)) return 0;
  std::uint64_t first = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + kNameDigits, first);
  return ec == std::errc() && end == name.data() + kNameDigits ? first : 0;
}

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

// The file's text up to its last line end (a torn tail is cut off the
// file); the seq of its last whole line, 0 when it has none.
std::uint64_t CutTornTail(const fs::path& path, std::uint64_t* size) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind('\n');
  const std::size_t keep = end == std::string::npos ? 0 : end + 1;
  if (keep != text.size()) {
    std::error_code ec;
    fs::resize_file(path, keep, ec);
  }
  *size = keep;
  if (keep == 0) return 0;
  const std::size_t start = text.rfind('\n', keep - 2);
  return LineSeq(std::string_view(text).substr(start == std::string::npos ? 0 : start + 1));
}

}  // namespace

Spool::~Spool() { Close(); }

fs::path Spool::SegmentPath(std::uint64_t firstSeq) const {
  std::string name(kNameDigits, '0');
  const std::string digits = std::to_string(firstSeq);
  name.replace(kNameDigits - digits.size(), digits.size(), digits);
  return dir_ / (name + kSuffix);
}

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
    if (const std::uint64_t first = SegmentFirst(entry.path())) {
      firsts.push_back(first);
      bytes += entry.file_size(ec);
    }
  }
  std::sort(firsts.begin(), firsts.end());
  std::uint64_t mark = 0;
  std::ifstream(dir / kMarkName) >> mark;
  std::uint64_t last = mark;
  if (!firsts.empty()) {
    const fs::path newest = SegmentPath(firsts.back());
    const std::uint64_t before = fs::file_size(newest, ec);
    std::uint64_t size = 0;
    const std::uint64_t lastLine = CutTornTail(newest, &size);
    bytes = bytes - before + size;
    last = std::max({last, lastLine, firsts.back() - 1});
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
  return true;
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
  const std::string text = std::to_string(seq) + "\n";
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
    const std::uint64_t lineSeq = LineSeq(std::string_view(data, static_cast<std::size_t>(n)));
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

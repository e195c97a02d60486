// The on-disk spool of measurements on their way to the broker: a folder of
// append-only segment files, each named after the first `seq` it holds
// (00000000000000000001.jsonl), one line per measurement, the line being
// the message itself with its `seq`.  A file "acked" holds the highest
// `seq` up to which the broker acknowledged everything.
//
// What survives: a write() of a whole line goes to the file before the
// measurement is handed on, so a killed program (SIGKILL, a crash) leaves
// every measurement it had spooled.  Against a power cut the segments are
// synced (fdatasync) at most a second apart by Sync(), so at most the last
// second is lost there.  A torn last line (power cut) is cut off on Open.
// The acknowledged-up-to mark is written with every Sync; after a crash it
// may lag by that second: the lines after it go out again (duplicates,
// never gaps).
//
// Threads: Append (and NextSeq) belong to one thread, the acquisition's;
// ReadLine, Acknowledge and Sync to another, the publisher's.  They meet in
// atomics and in one mutex around the list of segments.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class Spool {
 public:
  static constexpr std::uint64_t kDefaultCapBytes = 1ull << 30;  // 1 GiB
  static constexpr std::uint64_t kSegmentBytes = 4ull << 20;

  Spool() = default;
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Opens (and makes) the folder: finds the segments, cuts a torn last
  // line, reads the acknowledged mark and where numbering goes on.  False
  // with the reason when the folder cannot be used.
  // A segment is closed and the next begun once it holds segmentBytes.
  bool Open(const std::filesystem::path& dir, std::uint64_t capBytes, std::string* error,
            std::uint64_t segmentBytes = kSegmentBytes);
  // Writes the acknowledged mark and closes the files; the segments stay.
  void Close();

  // --- The writing thread ---
  // The seq the next measurement gets.
  std::uint64_t NextSeq() const { return next_seq_; }
  // Appends `line` (the message of NextSeq(), without a line end).  False
  // when the size cap is reached or the disk refused the write: nothing was
  // kept and the seq stays free; the refusals are counted.
  bool Append(std::string_view line);
  // Called on the writing thread after each line appended (the publisher
  // wakes its thread with it); set while no line is being appended.
  void SetOnAppend(std::function<void()> hook) { on_append_ = std::move(hook); }

  // --- The reading thread ---
  // The message of `seq` (at most LastWritten()).  False when the spool has
  // no line for it (a line lost to a power cut); the caller goes on with
  // the next.
  bool ReadLine(std::uint64_t seq, std::string* line);
  // The broker acknowledged `seq`: advances the mark over every seq
  // acknowledged without a gap and removes the segments wholly below it.
  void Acknowledge(std::uint64_t seq);
  // Syncs what was written since the last call to the disk, and writes the
  // acknowledged mark when it moved.
  // True when Sync() has nothing to do (every line and the mark on disk).
  bool Synced();
  void Sync();

  // --- Either thread ---
  std::uint64_t LastWritten() const { return last_written_.load(std::memory_order_acquire); }
  std::uint64_t AckedThrough() const { return acked_through_.load(std::memory_order_acquire); }
  std::uint64_t Backlog() const { return LastWritten() - AckedThrough(); }
  std::uint64_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }
  std::uint64_t CapBytes() const { return cap_bytes_; }
  // Measurements refused since Open (cap reached or a failed write).
  std::uint64_t NotKept() const { return not_kept_.load(std::memory_order_relaxed); }
  bool Full() const { return full_.load(std::memory_order_relaxed); }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path SegmentPath(std::uint64_t firstSeq) const;
  bool StartSegment(std::uint64_t firstSeq);
  void WriteAckedMark(std::uint64_t seq);
  void RemoveAckedSegments();
  bool OpenReaderAt(std::uint64_t seq);

  std::filesystem::path dir_;
  std::uint64_t cap_bytes_ = kDefaultCapBytes;
  std::uint64_t segment_bytes_ = kSegmentBytes;

  // Writer.
  int write_fd_ = -1;
  std::uint64_t write_first_ = 0;
  std::uint64_t write_bytes_ = 0;
  std::uint64_t next_seq_ = 1;
  std::string buffer_;

  // Shared.
  std::mutex mutex_;                  // segments_, unsynced_fds_, write_fd_ for Sync
  std::deque<std::uint64_t> segments_;  // first seq of each segment, oldest first
  std::vector<int> unsynced_fds_;       // segments closed by the writer, still to sync
  std::atomic<std::uint64_t> last_written_{0};
  std::atomic<std::uint64_t> acked_through_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<std::uint64_t> not_kept_{0};
  std::atomic<bool> full_{false};
  std::atomic<bool> dirty_{false};
  std::function<void()> on_append_;

  // Reader.
  std::FILE* reader_ = nullptr;
  std::uint64_t reader_segment_ = 0;  // first seq of the reader's segment
  std::uint64_t reader_next_ = 0;     // the seq of the reader's next line
  std::deque<bool> acked_window_;     // acked flags of seq acked_through_+1 ...
  std::uint64_t mark_written_ = 0;
};

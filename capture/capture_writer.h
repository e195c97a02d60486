// Capturing the line into a file: a tap (platform/line_tap.h) that writes
// every unit crossing a COM port, with its time, into a capture file
// (schema.h).
//
// Rows are written in transactions committed every commitEvery seconds of
// the clock or commitUnits rows, whichever comes first, and also when the
// line falls quiet (an event source on the clock), so a capture costs one
// disk write per batch and a program killed at any moment leaves a file
// that holds every unit up to the last commit (WAL, synchronous=NORMAL:
// what was committed survives the process being killed).  Closed as it
// should be, the file leaves WAL mode and is one self-contained file; a
// killed capture keeps its committed rows in FILE-wal beside it, which
// belongs to it (SQLite reads both).
//
// The file has a size cap; a capture that reaches it, or cannot write,
// stops, writes why into the file when it still can, and says so through
// the stop callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "capture/schema.h"
#include "capture/sqlite_handle.h"
#include "platform/line_tap.h"

namespace qx::capture {

struct WriterSettings {
  std::uint64_t sizeCap = std::uint64_t{256} << 20;  // bytes
  double commitEvery = 0.1;                           // seconds of the clock
  int commitUnits = 1000;
  std::string program;  // the program's name and version, kept in meta
};

class CaptureWriter final : public qx::com::LineTap {
 public:
  // Creates the file (it must not exist); null with the reason otherwise.
  static std::shared_ptr<CaptureWriter> create(const std::string& path, const WriterSettings& settings,
                                               std::string* error);
  ~CaptureWriter() override;
  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;

  // Ends the capture as it should (a stop row "closed") and closes the file.
  void close();
  // Commits what is pending now.
  void flush();

  // True while rows are being written.
  bool capturing() const { return db_ != nullptr; }
  // Why the capture stopped by itself ("" while it runs or after close()).
  const std::string& stopReason() const { return stopReason_; }
  // Called once with the reason when the capture stops by itself.
  void onStopped(std::function<void(const std::string&)> callback) { stopped_ = std::move(callback); }
  const std::string& path() const { return path_; }
  std::uint64_t rows() const { return rows_; }

  void onOpen(int port, std::string_view device, long baud, std::int64_t micros) override;
  void onWrite(int port, const std::uint8_t* data, int count, std::int64_t micros) override;
  void onRead(int port, const std::uint8_t* data, int count, std::int64_t micros) override;
  void onDiscard(int port, const std::uint8_t* data, int count, std::int64_t micros) override;
  void onClose(int port, std::int64_t micros) override;
  void onNote(int port, std::string_view kind, std::string_view text, std::int64_t micros) override;

 private:
  CaptureWriter(std::string path, WriterSettings settings) : path_(std::move(path)), settings_(std::move(settings)) {}
  bool start(std::string* error);

  struct Row {
    std::int64_t micros = 0;
    int port = 0;
    Kind kind = Kind::Note;
    long baud = 0;
    const std::uint8_t* data = nullptr;
    int count = 0;
    std::string_view label;
    std::string_view text;
  };
  void add(const Row& row);
  void addBytes(int port, Kind kind, const std::uint8_t* data, int count, std::int64_t micros);
  bool insert(const Row& row);
  bool commit();
  void stop(const std::string& reason);  // stops by itself
  void finish(std::string_view why);      // the stop row, commit, close

  std::string path_;
  WriterSettings settings_;
  Db db_;
  Stmt insert_;
  bool inTransaction_ = false;
  double transactionStart_ = 0.0;  // clock seconds
  int pending_ = 0;                // rows in the open transaction
  std::uint64_t rows_ = 0;
  std::int64_t lastMicros_ = 0;  // the latest row's time: the stop row never goes back
  std::uint64_t committedBytes_ = 0;  // the database's size at the last commit
  std::uint64_t pendingBytes_ = 0;    // estimate of what the open transaction adds
  std::string stopReason_;
  std::function<void(const std::string&)> stopped_;
  int sourceId_ = 0;  // the clock source that commits a quiet line's rows
};

}  // namespace qx::capture

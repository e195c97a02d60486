// Writing a capture file (capture_writer.h).
#include "capture/capture_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/clock.h"

namespace qx::capture {
namespace {

// What one row costs in the file beyond its bytes (row header, key, kind,
// time, b-tree share): an estimate that keeps the cap honest between the
// exact sizes taken at each commit.
constexpr std::uint64_t kRowOverhead = 32;
// Room kept under the cap for the row that says why the capture stopped.
constexpr std::uint64_t kStopRowRoom = 4096;

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::string MiB(std::uint64_t bytes) {
  if (bytes < (std::uint64_t{1} << 20)) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string((bytes + (std::uint64_t{1} << 19)) >> 20) + " MiB";
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

std::shared_ptr<CaptureWriter> CaptureWriter::create(const std::string& path, const WriterSettings& settings,
                                                     std::string* error) {
  std::shared_ptr<CaptureWriter> writer(new CaptureWriter(path, settings));
  if (!writer->start(error)) return nullptr;
  return writer;
}

bool CaptureWriter::start(std::string* error) {
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    *error = path_ + " exists; a capture never writes over a file";
    return false;
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(SafePath(path_).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    *error = "cannot create " + path_ + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return false;
  }
  // The marks of a capture go in one transaction with the tables and meta:
  // a program killed while making the file leaves an empty database (read
  // as a capture holding nothing), never a capture without its tables.
  const std::string marks = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kFormatVersion) + ";";
  bool ok = Exec(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") && Exec(db.get(), "BEGIN") &&
            Exec(db.get(), marks.c_str()) && Exec(db.get(), kSchemaSql);
  if (ok) {
    Stmt meta = Prepare(db.get(), "INSERT INTO meta(key, value) VALUES(?, ?)");
    const std::pair<std::string, std::string> rows[] = {
        {"format", std::string(kFormatName)},
        {"version", std::to_string(kFormatVersion)},
        {"program", settings_.program},
        {"started", UtcNow()},
        {"size_cap", std::to_string(settings_.sizeCap)},
    };
    for (const auto& [key, value] : rows) {
      if (!meta) break;
      sqlite3_reset(meta.get());
      sqlite3_bind_text(meta.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(meta.get(), 2, value.c_str(), -1, SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(meta.get()) == SQLITE_DONE;
    }
    ok = ok && meta && Exec(db.get(), "COMMIT");
  }
  insert_ = Prepare(db.get(), "INSERT INTO line(t_us, port, kind, baud, data, label, text) VALUES(?,?,?,?,?,?,?)");
  if (!ok || !insert_) {
    *error = "cannot create " + path_ + ": " + sqlite3_errmsg(db.get());
    insert_.reset();
    db.reset();
    ::unlink(path_.c_str());
    return false;
  }
  db_ = std::move(db);

  qx::clock::Source source;
  source.poll = [this] {
    if (inTransaction_ && qx::clock::now() >= transactionStart_ + settings_.commitEvery) commit();
    return false;
  };
  source.nextDue = [this] { return inTransaction_ ? transactionStart_ + settings_.commitEvery : qx::clock::kNever; };
  sourceId_ = qx::clock::addSource(std::move(source));
  return true;
}

CaptureWriter::~CaptureWriter() {
  close();
}

void CaptureWriter::close() {
  if (db_) finish(kCleanEnd);
  if (sourceId_) {
    qx::clock::removeSource(sourceId_);
    sourceId_ = 0;
  }
}

void CaptureWriter::flush() {
  if (db_ && inTransaction_) commit();
}

void CaptureWriter::onOpen(int port, std::string_view device, long baud, std::int64_t micros) {
  add({micros, port, Kind::Open, baud, nullptr, 0, {}, device});
}
void CaptureWriter::onWrite(int port, const std::uint8_t* data, int count, std::int64_t micros) {
  addBytes(port, Kind::Tx, data, count, micros);
}
void CaptureWriter::onRead(int port, const std::uint8_t* data, int count, std::int64_t micros) {
  addBytes(port, Kind::Rx, data, count, micros);
}
void CaptureWriter::onDiscard(int port, const std::uint8_t* data, int count, std::int64_t micros) {
  addBytes(port, Kind::Discard, data, count, micros);
}

void CaptureWriter::addBytes(int port, Kind kind, const std::uint8_t* data, int count, std::int64_t micros) {
  // A unit holds at most what one read of the input queue can: a flush that
  // threw away more is kept as several.
  constexpr int kMaxUnit = 4096;
  for (int at = 0; at < count; at += kMaxUnit)
    add({micros, port, kind, 0, data + at, std::min(kMaxUnit, count - at), {}, {}});
}
void CaptureWriter::onClose(int port, std::int64_t micros) { add({micros, port, Kind::Close, 0, nullptr, 0, {}, {}}); }
void CaptureWriter::onNote(int port, std::string_view kind, std::string_view text, std::int64_t micros) {
  add({micros, port, Kind::Note, 0, nullptr, 0, kind, text});
}

void CaptureWriter::add(const Row& row) {
  if (!db_) return;
  const std::uint64_t cost = kRowOverhead + static_cast<std::uint64_t>(row.count) + row.label.size() + row.text.size();
  if (committedBytes_ + pendingBytes_ + cost + kStopRowRoom > settings_.sizeCap) {
    stop("Capture stopped: " + path_ + " reached its size cap of " + MiB(settings_.sizeCap));
    return;
  }
  if (!inTransaction_) {
    if (!Exec(db_.get(), "BEGIN")) {
      stop("Capture stopped: cannot write " + path_ + " (" + sqlite3_errmsg(db_.get()) + ")");
      return;
    }
    inTransaction_ = true;
    transactionStart_ = qx::clock::now();
  }
  if (!insert(row)) {
    stop("Capture stopped: cannot write " + path_ + " (" + sqlite3_errmsg(db_.get()) + ")");
    return;
  }
  pendingBytes_ += cost;
  lastMicros_ = std::max(lastMicros_, row.micros);
  ++rows_;
  if (++pending_ >= settings_.commitUnits || qx::clock::now() >= transactionStart_ + settings_.commitEvery) commit();
}

bool CaptureWriter::insert(const Row& row) {
  sqlite3_stmt* s = insert_.get();
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  sqlite3_bind_int64(s, 1, row.micros);
  sqlite3_bind_int(s, 2, row.port);
  const std::string_view kind = KindName(row.kind);
  sqlite3_bind_text(s, 3, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
  if (row.kind == Kind::Open) sqlite3_bind_int64(s, 4, row.baud);
  if (row.data) sqlite3_bind_blob(s, 5, row.data, row.count, SQLITE_STATIC);
  if (row.kind == Kind::Note) sqlite3_bind_text(s, 6, row.label.data(), static_cast<int>(row.label.size()), SQLITE_STATIC);
  if (row.kind == Kind::Open || row.kind == Kind::Note || row.kind == Kind::Stop)
    sqlite3_bind_text(s, 7, row.text.data(), static_cast<int>(row.text.size()), SQLITE_STATIC);
  const bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_reset(s);
  return ok;
}

bool CaptureWriter::commit() {
  if (!inTransaction_) return true;
  inTransaction_ = false;
  pending_ = 0;
  if (!Exec(db_.get(), "COMMIT")) {
    stop("Capture stopped: cannot write " + path_ + " (" + sqlite3_errmsg(db_.get()) + ")");
    return false;
  }
  // The database's exact size now: pages in use (the WAL holds them until
  // they are copied back, so the file on disk is never much larger).
  Stmt pages = Prepare(db_.get(), "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
  if (pages && sqlite3_step(pages.get()) == SQLITE_ROW)
    committedBytes_ = static_cast<std::uint64_t>(sqlite3_column_int64(pages.get(), 0));
  else
    committedBytes_ += pendingBytes_;
  pendingBytes_ = 0;
  return true;
}

void CaptureWriter::stop(const std::string& reason) {
  if (!db_) return;
  stopReason_ = reason;
  finish(reason);
  if (stopped_) stopped_(reason);
}

void CaptureWriter::finish(std::string_view why) {
  // A failed transaction is rolled back; what was committed stays.
  if (inTransaction_ && !Exec(db_.get(), "COMMIT")) Exec(db_.get(), "ROLLBACK");
  inTransaction_ = false;
  if (Exec(db_.get(), "BEGIN")) {
    insert({std::max(qx::com::tapMicros(), lastMicros_), 0, Kind::Stop, 0, nullptr, 0, {}, why});
    if (!Exec(db_.get(), "COMMIT")) Exec(db_.get(), "ROLLBACK");
  }
  insert_.reset();
  // A finished capture is one self-contained file: readers then leave no
  // -wal or -shm files beside it, and it can be copied alone.
  Exec(db_.get(), "PRAGMA journal_mode=DELETE");
  db_.reset();
}

}  // namespace qx::capture

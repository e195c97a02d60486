// Reading and checking a capture file (capture_file.h).
#include "capture/capture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "capture/sqlite_handle.h"

namespace qx::capture {
namespace {

// The 16-byte header that every SQLite database starts with. The explicit length keeps the
// trailing NUL inside the view, so the NUL is compared as well.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
// A reader never waits long for a writer that holds the file.
constexpr int kBusyMillis = 2000;

// Stores the reason and returns false, so each refusal in read() is a single return statement.
bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// The first 16 bytes of the file, read without following into a device or
// a pipe (only regular files get here).
bool HasSqliteMagic(const std::string& path) {
  // A file that cannot be opened, or that yields fewer than 16 bytes, counts as not SQLite. read()
  // then reports it as not a capture.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::array<char, 16> head{};
  const ssize_t n = ::read(fd, head.data(), head.size());
  ::close(fd);
  return n == static_cast<ssize_t>(head.size()) && std::string_view(head.data(), head.size()) == kSqliteMagic;
}

// Returns the first column of the first row. On a failed prepare or no row it clears *ok and
// returns 0, and it never sets *ok true. A caller must therefore start with ok true and check it
// afterwards, because a real 0 looks the same as a failure.
std::int64_t PragmaInt(sqlite3* db, const char* sql, bool* ok) {
  Stmt s = Prepare(db, sql);
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW) {
    *ok = false;
    return 0;
  }
  return sqlite3_column_int64(s.get(), 0);
}

// A NULL column gives an empty string. The length comes from sqlite3_column_bytes, called after
// the text is fetched, so embedded NULs survive.
std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

}  // namespace

// The object is filled completely before it is shared, and it is handed out as const. A refused
// file is dropped, so a half-read capture never reaches a caller.
std::shared_ptr<const CaptureFile> CaptureFile::load(const std::string& path, std::string* error) {
  auto file = std::make_shared<CaptureFile>();
  if (!file->read(path, error)) return nullptr;
  return file;
}

bool CaptureFile::read(const std::string& path, std::string* error) {
  path_ = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(error, path + " is not a file");
  if (st.st_size == 0) return Fail(error, path + " is empty");
  if (!HasSqliteMagic(path)) return Fail(error, path + " is not a capture (not an SQLite database)");

  const std::string damaged = path + " is damaged: ";
  Db db;
  bool ok = true;
  std::int64_t appId = 0;
  // Read-only first.  A program killed inside a rollback-journal
  // transaction (a capture switching into or out of WAL mode) leaves a hot
  // journal that a read-only connection cannot undo: then the file is
  // opened for writing once so SQLite undoes it, without the checkpoint a
  // last connection makes when it closes.
  for (const int flags : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(SafePath(path).c_str(), &raw, flags, nullptr);
    // db keeps the handle even when the open failed, so the message below can be read from it.
    db.reset(raw);
    if (rc != SQLITE_OK)
      return Fail(error, "cannot open " + path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(db.get(), kBusyMillis);
    if (flags == SQLITE_OPEN_READWRITE) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ok = true;
    appId = PragmaInt(db.get(), "PRAGMA application_id", &ok);
    if (ok || (sqlite3_errcode(db.get()) & 0xFF) != SQLITE_READONLY) break;
  }
  if (!ok) return Fail(error, damaged + sqlite3_errmsg(db.get()));
  if (appId != kApplicationId) {
    // No table at all: a capture whose program was killed while it made the
    // file (its marks and tables come in one transaction).
    if (appId == 0 && PragmaInt(db.get(), "SELECT count(*) FROM sqlite_master", &ok) == 0 && ok)
      return Fail(error, path + " holds nothing from the line (an empty database)");
    return Fail(error, path + " is not a capture (another program's SQLite database)");
  }
  const std::int64_t version = PragmaInt(db.get(), "PRAGMA user_version", &ok);
  if (!ok) return Fail(error, damaged + sqlite3_errmsg(db.get()));
  // For example, a file with user_version 2, read where kFormatVersion is 3, is refused and both
  // numbers are named.
  if (version != kFormatVersion)
    return Fail(error, path + " is a capture of format " + std::to_string(version) + "; this program reads format " +
                           std::to_string(kFormatVersion));
  {
    // quick_check's first row is "ok" when nothing is wrong; otherwise it describes the first
    // problem, and that text becomes the reason.
    Stmt check = Prepare(db.get(), "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return Fail(error, damaged + sqlite3_errmsg(db.get()));
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return Fail(error, damaged + verdict);
  }
  {
    Stmt meta = Prepare(db.get(), "SELECT key, value FROM meta");
    if (!meta) return Fail(error, damaged + sqlite3_errmsg(db.get()));
    std::string format;
    int step;
    // Unknown keys are ignored, and for a repeated key the last row wins.
    while ((step = sqlite3_step(meta.get())) == SQLITE_ROW) {
      const std::string key = ColumnText(meta.get(), 0);
      if (key == "format") format = ColumnText(meta.get(), 1);
      else if (key == "program") program_ = ColumnText(meta.get(), 1);
      else if (key == "started") started_ = ColumnText(meta.get(), 1);
    }
    if (step != SQLITE_DONE) return Fail(error, damaged + sqlite3_errmsg(db.get()));
    // A meta table without a format row leaves format empty and is refused here.
    if (format != kFormatName) return Fail(error, path + " is not a capture (its format is '" + format + "')");
  }

  Stmt rows = Prepare(db.get(), "SELECT id, t_us, port, kind, baud, data, label, text FROM line ORDER BY id");
  if (!rows) return Fail(error, damaged + sqlite3_errmsg(db.get()));
  // Starting at 0 also refuses negative times. For example, rows at 5 µs then 3 µs: the second
  // goes back in time.
  std::int64_t last = 0;
  bool anyData = false;
  int step;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = rows.get();
    const std::string where = damaged + "row " + std::to_string(sqlite3_column_int64(s, 0)) + " ";
    Unit u;
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return Fail(error, where + "has no time");
    u.micros = sqlite3_column_int64(s, 1);
    if (u.micros < last) return Fail(error, where + "goes back in time");
    last = u.micros;
    const std::int64_t port = sqlite3_column_int64(s, 2);
    // Port 0 passes this check but is refused below for every kind except stop, which is how the
    // writer's stop row is stored.
    if (port < 0 || port > 255) return Fail(error, where + "names no COM port");
    u.port = static_cast<std::uint16_t>(port);
    if (!KindFromName(ColumnText(s, 3), &u.kind)) return Fail(error, where + "is of no known kind");
    switch (u.kind) {
      case Kind::Tx:
      case Kind::Rx:
      case Kind::Discard: {
        const int size = sqlite3_column_bytes(s, 5);
        // A data unit must hold 1 to kMaxUnitBytes (4096) bytes, the most the writer's addBytes
        // puts in one row.
        if (sqlite3_column_type(s, 5) != SQLITE_BLOB || size < 1 || static_cast<std::uint32_t>(size) > kMaxUnitBytes)
          return Fail(error, where + "holds no bytes of the line");
        // The total is checked before the append, so bytes_ stays within 2^31 and every offset
        // fits in 32 bits.
        if (bytes_.size() + static_cast<std::size_t>(size) > kMaxDataBytes)
          return Fail(error, path + " holds more than this program replays (2 GiB of line bytes)");
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 5));
        u.offset = static_cast<std::uint32_t>(bytes_.size());
        u.size = static_cast<std::uint32_t>(size);
        bytes_.insert(bytes_.end(), blob, blob + size);
        // Discarded bytes alone do not make the file count as holding line data.
        anyData = anyData || u.kind != Kind::Discard;
        break;
      }
      case Kind::Open: {
        const std::int64_t baud = sqlite3_column_int64(s, 4);
        if (baud <= 0 || baud > 10'000'000) return Fail(error, where + "opens at no baud rate");
        u.baud = static_cast<std::int32_t>(baud);
        // For open rows, offset indexes texts_, not bytes_.
        u.offset = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(ColumnText(s, 7));
        break;
      }
      // A note stores two texts: its label first, then (after falling through) its text. The label
      // and offset indexes are therefore adjacent.
      case Kind::Note:
        u.label = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(ColumnText(s, 6));
        [[fallthrough]];
      case Kind::Stop:
        u.offset = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(ColumnText(s, 7));
        break;
      case Kind::Close: break;
    }
    if (u.port == 0 && u.kind != Kind::Stop) return Fail(error, where + "names no COM port");
    units_.push_back(u);
  }
  // A loop that ended on an error rather than SQLITE_DONE means a damaged file, not a short one.
  if (step != SQLITE_DONE) return Fail(error, damaged + sqlite3_errmsg(db.get()));
  if (!anyData) return Fail(error, path + " holds nothing from the line");
  return true;
}

// offset names a text only for these kinds. Any other kind, or an index out of range, gives an
// empty view.
std::string_view CaptureFile::text(const Unit& u) const {
  const bool hasText = u.kind == Kind::Open || u.kind == Kind::Note || u.kind == Kind::Stop;
  return hasText && u.offset < texts_.size() ? std::string_view(texts_[u.offset]) : std::string_view();
}

std::string_view CaptureFile::label(const Unit& u) const {
  return u.kind == Kind::Note && u.label < texts_.size() ? std::string_view(texts_[u.label]) : std::string_view();
}

// kCleanEnd is the text that CaptureWriter::close passes to finish for its stop row.
bool CaptureFile::cleanEnd() const { return stopText() == kCleanEnd; }

// Empty unless the very last unit is a stop row.
std::string_view CaptureFile::stopText() const {
  return !units_.empty() && units_.back().kind == Kind::Stop ? text(units_.back()) : std::string_view();
}

}  // namespace qx::capture

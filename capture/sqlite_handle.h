// Owning handles of SQLite's connection and statement objects.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace qx::capture {

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// A prepared statement, or null (the connection holds the error).
inline Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Stmt(s);
}

// A relative name given as ./NAME, so that SQLite never reads a name such
// as file:x?mode=... as a URI with options.
inline std::string SafePath(const std::string& path) {
  return path.empty() || path.front() == '/' ? path : "./" + path;
}

}  // namespace qx::capture

// The capture file: an SQLite database in WAL mode whose layout is written
// down here and in README.md, so anyone can read it with `sqlite3`.
//
//   meta(key TEXT PRIMARY KEY, value TEXT)   format, version, program,
//                                            started (UTC), size_cap
//   line(id INTEGER PRIMARY KEY,             order on the line
//        t_us INTEGER NOT NULL,              microseconds on the program's
//                                            monotonic clock
//        port INTEGER NOT NULL,              COM port number
//        kind TEXT NOT NULL,                 open, tx, rx, discard, close,
//                                            note, stop
//        baud INTEGER,                       open: the rate
//        data BLOB,                          tx, rx, discard: the bytes
//        label TEXT,                         note: what the text is
//        text TEXT)                          open: device; note: the text;
//                                            stop: why the capture ended
#pragma once

#include <cstdint>
#include <string_view>

namespace qx::capture {

// PRAGMA application_id of a capture ("QXCA") and PRAGMA user_version.
constexpr std::int32_t kApplicationId = 0x51584341;
constexpr std::int32_t kFormatVersion = 1;
constexpr std::string_view kFormatName = "M-OPT-QX-Vizoz line capture";

// The text of the stop row of a capture that was closed as it should be.
constexpr std::string_view kCleanEnd = "closed";

// The statements that make an empty capture (run in one transaction).
extern const char* const kSchemaSql;

enum class Kind : std::uint8_t { Open, Tx, Rx, Discard, Close, Note, Stop };

// The kind's name in the `kind` column, and back (false for another text).
std::string_view KindName(Kind kind);
bool KindFromName(std::string_view name, Kind* kind);

}  // namespace qx::capture

// The layout of the capture file (schema.h).
#include "capture/schema.h"

#include <array>
#include <utility>

namespace qx::capture {

// The CHECK admits exactly the seven names in kNames, so SQLite refuses an insert of any other
// kind text.
const char* const kSchemaSql =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE line("
    " id INTEGER PRIMARY KEY,"
    " t_us INTEGER NOT NULL,"
    " port INTEGER NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('open','tx','rx','discard','close','note','stop')),"
    " baud INTEGER,"
    " data BLOB,"
    " label TEXT,"
    " text TEXT);";

namespace {

// One table serves both directions of the conversion; a new Kind needs an entry here and its name
// in the CHECK above.
constexpr std::array<std::pair<Kind, std::string_view>, 7> kNames = {{
    {Kind::Open, "open"},
    {Kind::Tx, "tx"},
    {Kind::Rx, "rx"},
    {Kind::Discard, "discard"},
    {Kind::Close, "close"},
    {Kind::Note, "note"},
    {Kind::Stop, "stop"},
}};

}  // namespace

std::string_view KindName(Kind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return name;
  // Reached only for a value outside the table, such as a Kind cast from an integer with no name.
  return "?";
}

// The comparison is exact and case-sensitive; *kind is written only on a match and left as it was
// otherwise.
bool KindFromName(std::string_view name, Kind* kind) {
  for (const auto& [k, n] : kNames)
    if (n == name) {
      *kind = k;
      return true;
    }
  return false;
}

}  // namespace qx::capture

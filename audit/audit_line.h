// The audit log's lines and their hash chain.  One line per write to a
// sensor, fields separated by tabs, each "name=value":
//
//   time=2026-12-14T16:40:05Z  operator=alice  host=bench3
//   port=COM1 (/dev/ttyUSB0)  sensor=<identification>; firmware 3.16; ccd 25; hw 1
//   write=SEND EEPROM  changes=PARA0 Teach-Value 512 -> 600; ...
//   outcome=done  prev=<64 hex>  hash=<64 hex>
//
// `prev` is the hash of the line before (64 zeros on the first line) and
// `hash` the SHA-256 of the line's text up to " hash=" (the tab before it
// excluded), so an edited line fails its own hash, a removed, inserted or
// moved line breaks the chain where it was, and a line added by hand or
// cut short has no valid hash.  Values are escaped (\t \n \r \\) so a line
// stays one line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qx::audit {

struct Change {
  std::string field;   // "PARA0 Teach-Value", "threshold", "X-FLASH"
  std::string before;  // "?" when the program did not know it
  std::string after;
};

struct Entry {
  std::string time;      // UTC, ISO 8601
  std::string who;       // the operating-system user
  std::string host;
  std::string port;
  std::string sensor;
  std::string write;     // "SEND EEPROM", "TEACH", "RESTORE STATION", ...
  std::vector<Change> changes;
  std::string outcome;   // "done", "failed: ...", "partly: ..."
};

constexpr std::size_t kHashDigits = 64;
// The `prev` of the first line.
const std::string& FirstPrev();

// The line (without newline) chained to `prev`.
std::string FormatLine(const Entry& entry, const std::string& prev);
// The hash a new line must carry as `prev` after `lastLine`: its own
// `hash` field, or - for a damaged line that has none - the SHA-256 of its
// text, so the chain still goes on and the damage stays visible.
std::string HashToChain(const std::string& lastLine);
// "a -> b; c -> d" ("-" for none), as the line holds it before escaping.
std::string ChangesText(const std::vector<Change>& changes);

struct Verdict {
  bool intact = true;
  std::size_t lines = 0;       // lines checked
  std::size_t brokenLine = 0;  // 1-based, when not intact
  std::string reason;
};

// Checks every line of a log's text and the chain between them.
Verdict VerifyText(const std::string& text);

}  // namespace qx::audit

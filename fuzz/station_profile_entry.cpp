// Fuzz target 9: the station profile.  The input is read twice (no file is
// written or read): as the file's bytes, and as the text before the
// checksum line with a checksum made for it, so that the fields behind the
// checksum are reached.  Checked: a refusal says why; an accepted profile's
// table has at most 2048 words and matches its checksum; a profile written
// from what was read is accepted, and written again gives the same text.
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "station/station_profile.h"

namespace qx::fuzz {
namespace {

void Check(const ProfileReading& read) {
  if (!read.ok) {
    if (read.reason.empty()) Broken("a refused profile has no reason");
    return;
  }
  const ::StationProfile& p = read.profile;
  if (p.table.size() > 2048) Broken("a table of more than 2048 words was read");
  if (!p.table.empty() && TableChecksum(p.table) != p.tableChecksum) Broken("a table was read against its checksum");
  const std::string written = ProfileText(p);
  const ProfileReading again = ParseProfile(written);
  if (!again.ok) Broken("a profile written from what was read is refused");
  if (ProfileText(again.profile) != written) Broken("a written profile reads back differently");
}

}  // namespace

int StationProfileFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(ParseProfile(bytes));
  std::string sealed(bytes);
  if (!sealed.empty() && sealed.back() != '\n') sealed += '\n';
  sealed += "[CHECKSUM]\nSHA-256 = " + ProfileChecksum(sealed) + "\n";
  Check(ParseProfile(sealed));
  return 0;
}

}  // namespace qx::fuzz

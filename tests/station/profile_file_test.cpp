// Station profile files: what is written comes back field for field, and a
// file that was cut, edited by hand or lacks a field is refused with the
// reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "com232/parameter_fields.h"
#include "station/station_profile.h"

namespace {

// Checks that station profiles come back field for field through their text form, and that damaged
// text is refused with a reason naming the fault and, where asked, its line. Sample builds a
// profile with every parameter field set to a distinct value, a negative offset and a threshold
// grid. ProfileText writes it, ParseProfile reads it back, and ExpectSame compares the fields the
// reading must restore. The text ends in a [CHECKSUM] section holding a SHA-256 of everything
// before it, so damage cases aimed at the field checks reseal the edited body with Resealed to get
// past the checksum. WriteProfileFile and ReadProfileFile take the same path through a file.
StationProfile Sample() {
  StationProfile p;
  p.programVersion = "3.16";
  p.date = "2026-12-14 10:00:00";
  p.identification = "M-OPT-QX-25 V3.16";
  p.firmware = 316;
  p.ccdType = 2;
  p.hardwareType = 250;
  p.family = 1;
  // Each field gets v times 7 with v counting up from 3 (21, 28, 35 and so on), so no two fields
  // share a value and a mix-up between fields shows.
  std::uint32_t v = 3;
  for (const ParaField& f : ParaFields()) SetFieldValue(f, p.sets, v++ * 7);
  // Two fields then get values of their own. um_Offset has its high bits set, so read as signed
  // 32-bit it is -256, which is how the text shows it.
  p.sets.um_Slope = 6400;
  p.sets.um_Offset = 0xFFFFFF00u;  // a negative offset, written signed
  // Threshold word i holds 3 times i, so Row15 starts with word 240, which is 720, the text
  // several damage cases edit.
  for (std::size_t i = 0; i < p.threshold.size(); ++i) p.threshold[i] = static_cast<std::uint16_t>(i * 3);
  return p;
}

// programVersion and date are left out; only the other fields are compared.
void ExpectSame(const StationProfile& a, const StationProfile& b) {
  EXPECT_EQ(a.identification, b.identification);
  EXPECT_EQ(a.firmware, b.firmware);
  EXPECT_EQ(a.ccdType, b.ccdType);
  EXPECT_EQ(a.hardwareType, b.hardwareType);
  EXPECT_EQ(a.family, b.family);
  // f.key in the message names the field that differs.
  for (const ParaField& f : ParaFields()) EXPECT_EQ(FieldValue(f, a.sets), FieldValue(f, b.sets)) << f.key;
  EXPECT_EQ(a.threshold, b.threshold);
  EXPECT_EQ(a.tableChecksum, b.tableChecksum);
  EXPECT_EQ(a.table, b.table);
}

// The text with a checksum line made for it, as if the program had written it.
std::string Resealed(const std::string& text) {
  // Everything before [CHECKSUM] is the checksummed body, and the new line keeps the SHA-256 =
  // form the parser expects.
  const std::size_t at = text.find("[CHECKSUM]\n");
  const std::string body = text.substr(0, at);
  return body + "[CHECKSUM]\nSHA-256 = " + ProfileChecksum(body) + "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A text that is not found fails the test, and the text is returned unchanged.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ProfileFile, EveryFieldComesBack) {
  const StationProfile p = Sample();
  const ProfileReading r = ParseProfile(ProfileText(p));
  ASSERT_TRUE(r.ok) << r.reason;
  ExpectSame(r.profile, p);
}

TEST(ProfileFile, ATableComesBackWithItsChecksum) {
  StationProfile p = Sample();
  // 1024 words counting down from 65535, with the table checksum computed over them.
  for (std::uint16_t i = 0; i < 1024; ++i) p.table.push_back(static_cast<std::uint16_t>(65535 - i));
  p.tableChecksum = TableChecksum(p.table);
  const ProfileReading r = ParseProfile(ProfileText(p));
  ASSERT_TRUE(r.ok) << r.reason;
  ExpectSame(r.profile, p);
}

// Readable as a parameter file is: "Key = value" under its section.
TEST(ProfileFile, IsPlainTextLikeTheParameterFiles) {
  const std::string text = ProfileText(Sample());
  EXPECT_NE(text.find("\n[PARA1]\n"), std::string::npos);
  // The negative offset is written signed, as -256.
  EXPECT_NE(text.find("\num-Offset = -256\n"), std::string::npos);
  EXPECT_NE(text.find("\nFirmware = 316\n"), std::string::npos);
  // The last 86 characters are the checksum section: 21 for [CHECKSUM], its line end and SHA-256 =
  // , then 64 hex digits and a line end.
  EXPECT_EQ(text.substr(text.size() - 86, 21), "[CHECKSUM]\nSHA-256 = ");
}

// One damage case: its name, the edit, text the reason must contain, and optionally text whose
// line the reason must name.
struct Damage {
  const char* name;
  std::string (*damage)(const std::string& text);
  const char* reason;           // a part of the reason given
  const char* line = nullptr;   // the reason names the line where this text stands
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Edits that are not resealed are caught by the checksum, and a garbled checksum line is reported
// as damaged. Resealed edits reach the field checks: a missing key, a value that is no number or
// is over 16 bits, a short threshold row, a NUL after a number or a plus sign before one, an empty
// word, a key given twice, and a line without =.
const Damage kDamages[] = {
    {"a value edited by hand", [](const std::string& t) { return Replaced(t, "Average = ", "Average = 1"); },
     "changed after it was saved"},
    {"a comment added by hand", [](const std::string& t) { return Replaced(t, "[PARA0]", "; mine\n[PARA0]"); },
     "changed after it was saved"},
    {"cut in the middle", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "checksum line is missing"},
    {"cut in the checksum", [](const std::string& t) { return t.substr(0, t.size() - 10); }, "changed after it was saved"},
    {"checksum line garbled", [](const std::string& t) { return Replaced(t, "SHA-256 = ", "SHA256:"); }, "damaged"},
    {"line ends changed", [](const std::string& t) { return Replaced(t, "[PARA1]\n", "[PARA1]\r\n"); },
     "changed after it was saved"},
    {"a field missing, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Teach-Value = ", "Teach-Value-Old = ")); },
     "[PARA0] Teach-Value is missing"},
    {"firmware missing, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Firmware = ", "; Firmware = ")); },
     "[STATION] Firmware is missing"},
    {"a field no number, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Average = ", "Average = x")); },
     "[PARA0] Average is not a number", "Average = x"},
    {"a 16-bit field too large, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Average = ", "Average = 9999")); },
     "[PARA0] Average is not a number from 0 to 65535", "Average = 9999"},
    {"a threshold row short, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Row15 = 720,", "Row15 = ")); },
     "[THRESHOLD] Row15 does not hold 16 words", "Row15 = "},
    // Only the number itself, as the program writes it: nothing after it
    // (not even a NUL that ends a C string), no sign it does not write.
    {"a number with a NUL after it, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Firmware = 316", std::string("Firmware = 316\0x", 16))); },
     "[STATION] Firmware is not a number", "Firmware = "},
    {"a number with a plus sign, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "CCD-Type = ", "CCD-Type = +")); },
     "[STATION] CCD-Type is not a number", "CCD-Type = +"},
    {"a threshold word with a NUL, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Row15 = 720,", std::string("Row15 = 720\0,", 13))); },
     "[THRESHOLD] Row15 does not hold 16 words", "Row15 = "},
    {"a threshold row with an empty word, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "Row15 = 720,", "Row15 = 720,,")); },
     "[THRESHOLD] Row15 does not hold 16 words", "Row15 = "},
    // Two values for one field: the file cannot say which one is meant.
    {"a field given twice, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "[PARA1]\n", "[PARA1]\nVideo-Thd-Fix = 3\n")); },
     "[PARA1] Video-Thd-Fix is given twice (first on line", "Video-Thd-Fix = 3"},
    {"a line that is no key=value, checksum made anew",
     [](const std::string& t) { return Resealed(Replaced(t, "[PARA1]\n", "[PARA1]\nAverage 3\n")); },
     "is neither a section nor key=value", "Average 3"},
};

// The 1-based number of the line where `text` first stands.
std::size_t LineOf(const std::string& all, const std::string& text) {
  // Counts the line ends before the first occurrence, so text on the first line gives 1; text that
  // is not found gives 0.
  const std::size_t at = all.find(text);
  return at == std::string::npos ? 0 : 1 + static_cast<std::size_t>(std::count(all.begin(), all.begin() + at, '\n'));
}

class ProfileDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(ProfileDamage, IsRefusedWithTheReason) {
  const std::string text = GetParam().damage(ProfileText(Sample()));
  const ProfileReading r = ParseProfile(text);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find(GetParam().reason), std::string::npos) << r.reason;
  if (GetParam().line) {
    const std::string named = "line " + std::to_string(LineOf(text, GetParam().line));
    const std::size_t at = r.reason.find(named);
    EXPECT_TRUE(at != std::string::npos && !std::isdigit(static_cast<unsigned char>(r.reason[at + named.size()])))
        << r.reason << " (expected " << named << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileDamage, ::testing::ValuesIn(kDamages));

TEST(ProfileFile, ATableThatDoesNotMatchItsChecksumIsRefused) {
  StationProfile p = Sample();
  // 1024 equal words get a matching table checksum. Then one word in Row000 is changed and the
  // file is resealed, so only the table checksum can catch the change.
  p.table.assign(1024, 7);
  p.tableChecksum = TableChecksum(p.table);
  const std::string text = Resealed(Replaced(ProfileText(p), "Row000 = 7,", "Row000 = 8,"));
  const ProfileReading r = ParseProfile(text);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("does not match its checksum"), std::string::npos) << r.reason;
}

// What is no profile at all: refused, never taken in part.
TEST(ProfileFile, FilesThatAreNoProfileAreRefused) {
  std::string junk;
  // A linear congruential generator from a fixed seed gives the same 4096 bytes on every run,
  // taking the top byte of each state.
  std::uint32_t x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    junk += static_cast<char>(x >> 24);
  }
  // Each must be refused: empty text, random bytes, a checksum section with nothing before it and
  // an empty digest, and two whole profiles in a row.
  for (const std::string& text : {std::string(), junk, std::string("[CHECKSUM]\nSHA-256 = \n"),
                                  ProfileText(Sample()) + ProfileText(Sample())}) {
    const ProfileReading r = ParseProfile(text);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
  }
  const auto dir = std::filesystem::temp_directory_path();
  // A missing file gives a reason containing no such file, and a directory path is refused.
  EXPECT_NE(ReadProfileFile((dir / "qx-no-such-profile.ini").string()).reason.find("no such file"), std::string::npos);
  EXPECT_FALSE(ReadProfileFile(dir.string()).ok);  // a directory
}

TEST(ProfileFile, WrittenFilesReadBack) {
  const auto path = std::filesystem::temp_directory_path() / "qx-profile-roundtrip.ini";
  // 0 means the file was written, and no .tmp file may be left beside it.
  ASSERT_EQ(WriteProfileFile(path.string(), Sample()), 0);
  const ProfileReading r = ReadProfileFile(path.string());
  ASSERT_TRUE(r.ok) << r.reason;
  ExpectSame(r.profile, Sample());
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  std::filesystem::remove(path);
  // A path in a directory that does not exist gives a negative return.
  EXPECT_LT(WriteProfileFile("/nonexistent-dir/p.ini", Sample()), 0);
}

}  // namespace

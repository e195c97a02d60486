// Paths, file information, attributes, deletion, date and time texts.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace qx::test {
namespace {

// The directory is compared with the parent of /proc/self/exe, the Linux link to the running
// program.
TEST(Paths, ProjectDirIsTheDirectoryOfTheProgram) {
  std::array<char, 260> dir{};
  ASSERT_EQ(GetProjectDir(dir.data()), 0);
  EXPECT_EQ(std::string(dir.data()),
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(Paths, MakePathnameJoinsAndRefusesWhatDoesNotFit) {
  // This is 255 characters: the "/abc" join gives 259 characters, which fit a 260-byte buffer with
  // its terminator, while "/abcd" gives 260 characters, which do not.
  const std::string dir255 = "/" + std::string(254, 'd');
  const struct {
    std::string directory, name;
    bool ok;
    std::string expected;
  } cases[] = {
      {"/app", "QX-Vizoz.ini", true, "/app/QX-Vizoz.ini"},
      {"/app/", "RECORD.DAT", true, "/app/RECORD.DAT"},
      {"", "RECORD.DAT", true, "RECORD.DAT"},
      {dir255, "abc", true, dir255 + "/abc"},  // 259 characters and the zero: fits
      {dir255, "abcd", false, ""},             // 260 characters: does not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory.substr(0, 20) + " + " + c.name);
    std::array<char, 260> path;
    // The '#' fill makes any unterminated result visible; a refused join is expected to leave an
    // empty string.
    path.fill('#');
    int rc = MakePathname(c.directory.c_str(), c.name.c_str(), path.data());
    EXPECT_EQ(rc >= 0, c.ok);
    EXPECT_EQ(std::string(path.data()), c.expected);
  }
}

TEST(FileInfo, ExistsMissingAndNotAFile) {
  TempDir dir;
  writeBytes(dir.file("five"), "12345");
  const struct {
    std::string path;
    int result;
    long size;
  } cases[] = {
      {dir.file("five"), 1, 5},
      {dir.file("missing"), 0, 0},
      {dir.file("five/below"), 0, 0},  // a file used as a directory
      {dir.path(), 0, 0},              // a directory is not a file
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that GetFileInfo writes 0 for a missing path or a non-file, not only
    // the size of a file it finds.
    long size = -1;
    EXPECT_EQ(GetFileInfo(c.path.c_str(), &size), c.result) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
  }
  EXPECT_EQ(GetFileInfo(dir.file("five").c_str(), nullptr), 1);
}

// Attributes are probed with a user.* extended attribute that is removed again at once, so it
// never shows up as one of the file's attributes.
bool userXattrsWork(const std::string& path) {
  if (setxattr(path.c_str(), "user.qx.probe", "1", 1, 0) != 0) return false;
  removexattr(path.c_str(), "user.qx.probe");
  return true;
}

struct Attrs {
  // The -9 starting values make any flag that GetFileAttrs leaves unwritten fail the comparison
  // with 0 or 1.
  int readOnly = -9, system = -9, hidden = -9, archive = -9;
  bool operator==(const Attrs&) const = default;
};

Attrs attrsOf(const std::string& path) {
  Attrs a;
  EXPECT_EQ(GetFileAttrs(path.c_str(), &a.readOnly, &a.system, &a.hidden, &a.archive), 0);
  return a;
}

// A -1 argument leaves that attribute as it is, and the others take 0 or 1.
TEST(FileAttrs, SetLeavesWhatIsMinusOne) {
  TempDir dir;
  const std::string path = dir.file("QX-Vizoz.ini");
  writeBytes(path, "x");
  if (!userXattrsWork(path)) GTEST_SKIP() << "no user extended attributes here";

  EXPECT_EQ(attrsOf(path), (Attrs{0, 0, 0, 0}));
  ASSERT_EQ(SetFileAttrs(path.c_str(), -1, -1, 1, -1), 0);  // what the settings writer does
  EXPECT_EQ(attrsOf(path), (Attrs{0, 0, 1, 0}));
  ASSERT_EQ(SetFileAttrs(path.c_str(), 1, 1, -1, 1), 0);
  EXPECT_EQ(attrsOf(path), (Attrs{1, 1, 1, 1}));
  ASSERT_EQ(SetFileAttrs(path.c_str(), -1, -1, 0, -1), 0);  // on a read-only file
  EXPECT_EQ(attrsOf(path), (Attrs{1, 1, 0, 1}));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Read-only is reflected in the mode bits: no write permission bit is set for any of owner,
  // group or others.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  // Clearing read-only, system and hidden while passing -1 for archive keeps archive at 1.
  ASSERT_EQ(SetFileAttrs(path.c_str(), 0, 0, 0, -1), 0);
  EXPECT_EQ(attrsOf(path), (Attrs{0, 0, 0, 1}));
  EXPECT_EQ(readBytes(path), "x");
}

TEST(FileAttrs, AMissingFileIsAnError) {
  int readOnly = 0;
  EXPECT_LT(SetFileAttrs("/nonexistent/qx", -1, -1, 1, -1), 0);
  EXPECT_LT(GetFileAttrs("/nonexistent/qx", &readOnly, nullptr, nullptr, nullptr), 0);
}

TEST(DeleteFile, DeletesFilesOnly) {
  TempDir dir;
  writeBytes(dir.file("RECORD.DAT"), "x");
  EXPECT_EQ(CVI_DeleteFile(dir.file("RECORD.DAT").c_str()), 0);
  EXPECT_EQ(GetFileInfo(dir.file("RECORD.DAT").c_str(), nullptr), 0);
  // The file is already gone, so a second delete fails, and a directory path fails as well.
  EXPECT_LT(CVI_DeleteFile(dir.file("RECORD.DAT").c_str()), 0);
  EXPECT_LT(CVI_DeleteFile(dir.path().c_str()), 0);
}

// Formats the current local time; 32 bytes are enough for the formats used here.
std::string localNow(const char* format) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::array<char, 32> buf{};
  std::strftime(buf.data(), buf.size(), format, &tm);
  return buf.data();
}

// Sampling the clock before and after each call lets the test pass even when the day or second
// changes during the call.
TEST(DateTime, TodayAndNowInTheirFormats) {
  const std::string dayBefore = localNow("%m-%d-%Y");
  const std::string date = DateStr();
  const std::string dayAfter = localNow("%m-%d-%Y");
  EXPECT_TRUE(date == dayBefore || date == dayAfter) << date;

  const std::string before = localNow("%H:%M:%S");
  const std::string time = TimeStr();
  const std::string after = localNow("%H:%M:%S");
  EXPECT_TRUE(time == before || time == after) << before << " " << time << " " << after;
}

}  // namespace
}  // namespace qx::test

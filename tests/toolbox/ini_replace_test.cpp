// Writing replaces the whole file through a temporary "ini$$<n>.TMP" in the
// same directory; a write that fails leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ini_helpers.h"

namespace qx::test {
namespace {

// The comment and the [Extra] section are not in the object, so after a write they must be gone:
// the file is replaced, not merged.
const std::string kOld =
    "; operator's note\r\n[PARA0]\r\nPower = 1\r\n\r\n[Extra]\r\nx = 1\r\n\r\n";
const std::string kNew = "[PARA0]\r\nPower = 500\r\n\r\n";

// Names are sorted so that they compare equal to a vector literal whatever order the directory
// yields.
std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class IniReplace : public ::testing::Test {
 protected:
  // The object is never read from the target; it holds only PARA0/Power = 500, which gives kNew
  // when written.
  void SetUp() override {
    writeBytes(target, kOld);
    ASSERT_EQ(Ini_PutInt(ini, "PARA0", "Power", 500), 0);
  }
  TempDir dir;
  std::string target = dir.file("para.ini");
  Ini ini;
};

TEST_F(IniReplace, TheOldContentIsGoneAndNoTemporaryFileRemains) {
  ASSERT_EQ(Ini_WriteToFile(ini, target.c_str()), 0);
  EXPECT_EQ(readBytes(target), kNew);
  EXPECT_EQ(entries(dir), std::vector<std::string>{"para.ini"});
}

// The names ini$$0.TMP and ini$$1.TMP are taken, so the writer must use another number, and both
// files must keep their contents.
TEST_F(IniReplace, TemporaryNamesInUseAreLeftAlone) {
  writeBytes(dir.file("ini$$0.TMP"), "zero");
  writeBytes(dir.file("ini$$1.TMP"), "one");
  ASSERT_EQ(Ini_WriteToFile(ini, target.c_str()), 0);
  EXPECT_EQ(readBytes(target), kNew);
  EXPECT_EQ(readBytes(dir.file("ini$$0.TMP")), "zero");
  EXPECT_EQ(readBytes(dir.file("ini$$1.TMP")), "one");
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"ini$$0.TMP", "ini$$1.TMP", "para.ini"}));
}

TEST_F(IniReplace, ANewFileIsCreatedAndTheOldModeIsKept) {
  const std::string fresh = dir.file("QX-Vizoz.ini");
  ASSERT_EQ(Ini_WriteToFile(ini, fresh.c_str()), 0);
  EXPECT_EQ(readBytes(fresh), kNew);

  // A mode of 0640 on the target must survive the replace, although a newly created temporary file
  // would start with its own mode.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(Ini_WriteToFile(ini, target.c_str()), 0);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Lets the process write at most `bytes` bytes into any file while alive.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored so that a write past the limit fails with an error instead of killing the
  // process. Only the soft limit changes, and the hard limit is kept.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// Every case must fail, keep kOld in the target and leave no ini$$ file behind.
TEST_F(IniReplace, AFailedWriteLeavesTheOldFileUntouched) {
  const struct {
    const char* name;
    std::function<std::string()> prepare;  // returns the path to write
    bool diskFull;
  } cases[] = {
      {"disk full", [&] { return target; }, true},
      {"read-only file",
       [&] {
         // A rename in a writable directory does not depend on the target's mode, so the expected
         // failure here comes from the writer itself refusing a read-only target.
         chmod(target.c_str(), 0444);
         return target;
       },
       false},
      {"directory missing", [&] { return dir.file("no/such/dir/para.ini"); }, false},
      {"target is a directory",
       [&] {
         mkdir(dir.file("sub.ini").c_str(), 0700);
         return dir.file("sub.ini");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.prepare();
    int rc = 0;
    {
      std::optional<FileSizeLimit> limit;
      // kNew is far longer than 4 bytes, so writing the temporary file fails. The limit is lifted
      // when the block ends, before the checks and the next case.
      if (c.diskFull) limit.emplace(4);
      rc = Ini_WriteToFile(ini, path.c_str());
    }
    EXPECT_LT(rc, 0);
    EXPECT_EQ(readBytes(target), kOld);
    for (const auto& name : entries(dir)) EXPECT_EQ(name.find("ini$$"), std::string::npos) << name;
    // The mode is reset so that the next case starts from a writable target.
    chmod(target.c_str(), 0644);
  }
}

TEST_F(IniReplace, AnUnwritableDirectoryLeavesTheOldFileUntouched) {
  // Root ignores the directory's permission bits, so the failure cannot be caused there.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  EXPECT_LT(Ini_WriteToFile(ini, target.c_str()), 0);
  EXPECT_EQ(readBytes(target), kOld);
}

}  // namespace
}  // namespace qx::test

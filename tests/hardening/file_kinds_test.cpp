// The readers of data files (INI files, number arrays) given paths that are
// no ordinary file, or a file far too large: each answers at once with a
// failure and changes nothing.  A named pipe without a writer or a device
// that never ends would otherwise stop the program for good.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/ini.h"
#include "tests/toolbox/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct PathCase {
  const char* name;
  std::function<std::string(const fs::path& dir)> make;
};

const PathCase kPaths[] = {
    {"Directory", [](const fs::path& d) { fs::create_directory(d / "x"); return (d / "x").string(); }},
    {"NamedPipe", [](const fs::path& d) { ::mkfifo((d / "x").c_str(), 0600); return (d / "x").string(); }},
    {"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); }},
    {"Missing", [](const fs::path& d) { return (d / "gone" / "x").string(); }},
    {"Huge", [](const fs::path& d) {
       std::ofstream(d / "x") << "[PARA0]\nPower = 1\n";
       fs::resize_file(d / "x", 100u << 20);
       return (d / "x").string();
     }},
};

class DataFileKinds : public ::testing::TestWithParam<PathCase> {
 protected:
  qx::test::TempDir dir;
};

TEST_P(DataFileKinds, IniReaderRefusesAtOnce) {
  const std::string path = GetParam().make(dir.path());
  IniText ini = Ini_New(0);
  EXPECT_LT(Ini_ReadFromFile(ini, path.c_str()), 0);
  int value = 7;
  EXPECT_EQ(Ini_GetInt(ini, "PARA0", "Power", &value), 0);
  EXPECT_EQ(value, 7);
  Ini_Dispose(ini);
}

TEST_P(DataFileKinds, ArrayReaderRefusesAtOnce) {
  const std::string path = GetParam().make(dir.path());
  std::array<std::uint16_t, 4> numbers{9, 9, 9, 9};
  ArrayReadError error;
  EXPECT_LT(FileToArray(path.c_str(), numbers.data(), VAL_UNSIGNED_SHORT_INTEGER, numbers.size(), &error), 0);
  EXPECT_EQ(numbers, (std::array<std::uint16_t, 4>{9, 9, 9, 9}));
  EXPECT_NE(error.kind, ArrayReadError::Kind::None);
}

INSTANTIATE_TEST_SUITE_P(Paths, DataFileKinds, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of one endless token (binary data without separators) is refused
// after the first over-long token, not read to its end.
TEST(ArrayReader, StopsAtTheFirstOverLongToken) {
  qx::test::TempDir dir;
  const std::string path = dir.file("t.dat");
  std::ofstream(path) << std::string(1000, '7') << "\n1\n2\n";
  std::array<std::uint16_t, 2> numbers{};
  ArrayReadError error;
  EXPECT_LT(FileToArray(path.c_str(), numbers.data(), VAL_UNSIGNED_SHORT_INTEGER, 2, &error), 0);
  EXPECT_EQ(error.kind, ArrayReadError::Kind::BadNumber);
  EXPECT_EQ(error.index, 0u);
  EXPECT_EQ(error.line, 1u);
}

}  // namespace

// Replays every checked-in input of every fuzz target: the seed corpus and
// the regression inputs of findings that were fixed.  An input that crashes,
// trips a sanitizer or breaks an invariant ends the test program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

// Pairs a target's name, which picks its input folders and names its test instance, with the entry
// that takes one input's bytes; the test counts a result of zero as a pass.
struct Target {
  const char* name;
  int (*entry)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"receive_path", qx::fuzz::ReceivePath},       {"ini_files", qx::fuzz::IniFiles},
    {"lin_file", qx::fuzz::LinFile},               {"panel_file", qx::fuzz::PanelFile},
    {"sensor_commands", qx::fuzz::SensorCommands}, {"operator_script", qx::fuzz::OperatorScript},
    {"capture_file", qx::fuzz::CaptureFile},       {"spool_file", qx::fuzz::SpoolFile},
    {"station_profile", qx::fuzz::StationProfileFile},
};

// Binary mode keeps every byte and line ending unchanged; an empty file gives an empty vector.
std::vector<std::uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> InputsOf(const std::string& target, const char* kind) {
  std::vector<fs::path> files;
  // Inputs live in QX_FUZZ_DIR/<kind>/<target>, for example QX_FUZZ_DIR/corpus/ini_files; a
  // missing folder gives no inputs rather than an error, and README.md files are left out.
  const fs::path dir = fs::path(QX_FUZZ_DIR) / kind / target;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
  return files;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCheckedInInputRunsClean) {
  const Target& target = GetParam();
  const auto seeds = InputsOf(target.name, "corpus");
  // Only the seed corpus is required; a target with no regressions folder still passes.
  ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
  // Seeds run before regressions, and SCOPED_TRACE puts the file's path into any failure message.
  for (const char* kind : {"corpus", "regressions"})
    for (const fs::path& file : InputsOf(target.name, kind)) {
      SCOPED_TRACE(file.string());
      const auto bytes = ReadAll(file);
      EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
    }
}

// The generator names each instance after its target, so a failure reads as, for example,
// Targets/FuzzReplay.EveryCheckedInInputRunsClean/ini_files.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
